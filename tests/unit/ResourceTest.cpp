/*
 * Tests the resource store, which finds bytes by name among registered arrays first and then among
 * loose files in a chosen directory. FindResource gives an empty result for a missing name, while
 * GetResource throws. The directory setting outlives a single call, so the fixture gives each test
 * its own folder and clears the setting afterwards. The last test covers only how names are formed
 * for device scales.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Resources.h"

namespace {

namespace fs = std::filesystem;

std::string AsText(std::span<const std::uint8_t> Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

// A fresh directory for loose resource files, switched off again after
// each test.
class ResourceStore : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test runs in parallel processes out of each other's
    // folders.
    FDir = fs::temp_directory_path() / ("resource-test-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override {
    SetResourceDirectory("");
    fs::remove_all(FDir);
  }
  void WriteFile(const std::string& Name, const std::string& Content) {
    std::ofstream(FDir / Name, std::ios::binary) << Content;
  }

  fs::path FDir;
};

TEST_F(ResourceStore, FindsRegisteredDataWithoutCopyingIt) {
  // The store hands back this very array, as the pointer comparison below shows, so the bytes must
  // outlive the registration; static storage sees to that.
  static const std::uint8_t kFirst[] = {1, 2, 3};
  static const std::uint8_t kSecond[] = {9};
  RegisterResource(u"store-test.bin", kFirst, sizeof kFirst);
  auto found = FindResource(u"store-test.bin");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data(), kFirst);
  EXPECT_EQ(found->size(), 3u);

  // Registering a name again replaces the earlier entry instead of being refused or ignored.
  RegisterResource(u"store-test.bin", kSecond, sizeof kSecond);
  EXPECT_EQ(GetResource(u"store-test.bin").data(), kSecond);
}

TEST_F(ResourceStore, FallsBackToTheDirectoryAndKeepsWhatItRead) {
  static const std::uint8_t kEmbedded[] = {'e'};
  RegisterResource(u"both.txt", kEmbedded, sizeof kEmbedded);
  WriteFile("both.txt", "loose");
  WriteFile("图片.txt", "cjk name");
  WriteFile("only.txt", "first");
  EXPECT_FALSE(FindResource(u"only.txt")) << "no directory set yet";

  SetResourceDirectory(FDir.string());
  EXPECT_EQ(AsText(GetResource(u"only.txt")), "first");
  EXPECT_EQ(AsText(GetResource(u"图片.txt")), "cjk name");
  EXPECT_EQ(AsText(GetResource(u"both.txt")), "e") << "embedded data wins";

  // The file changes on disk, but the store goes on giving the bytes of its first read until
  // SetResourceDirectory is called again, even with the same path.
  WriteFile("only.txt", "second");
  EXPECT_EQ(AsText(GetResource(u"only.txt")), "first") << "read once, then cached";
  SetResourceDirectory(FDir.string());
  EXPECT_EQ(AsText(GetResource(u"only.txt")), "second") << "setting the directory starts afresh";
}

TEST_F(ResourceStore, LooksOnlyForPlainFilesInsideTheDirectory) {
  fs::create_directories(FDir / "inner");
  std::ofstream(FDir / "inner" / "deep.txt") << "x";
  // This file really exists one level above the directory set next, so "../outside.txt" must be
  // turned down for its form and not for want of a file.
  WriteFile("outside.txt", "x");
  SetResourceDirectory((FDir / "inner").string());
  for (const String& name : {String(u"../outside.txt"), String(u"/etc/hostname"), String(u".."), String(u"."),
                             String(u""), String(u"inner/deep.txt")}) {
    EXPECT_FALSE(FindResource(name)) << ToUtf8(name);
  }
  SetResourceDirectory(FDir.string());
  EXPECT_FALSE(FindResource(u"inner")) << "a directory is no resource";
}

TEST_F(ResourceStore, NamesAMissingResource) {
  SetResourceDirectory(FDir.string());
  try {
    GetResource(u"nowhere.png");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Resource 'nowhere.png' not found");
  }
}

TEST(ResourceNames, APictureForADeviceScaleIsNamedWithItsScale) {
  struct Case {
    const char16_t* name;
    Integer scale;
    const char16_t* scaled;
  } cases[] = {
      {u"skin.png", 2, u"skin@2x.png"},
      {u"btn_close_hover.png", 3, u"btn_close_hover@3x.png"},
      {u"skin.png", 1, u"skin.png"},
      {u"archive.tar.png", 2, u"archive.tar@2x.png"},
      {u"noextension", 2, u"noextension@2x"},
      {u".hidden", 2, u".hidden@2x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(ScaledResourceName(c.name, c.scale), c.scaled);
  }
}

}  // namespace
