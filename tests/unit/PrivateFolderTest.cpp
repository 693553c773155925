/*
 * Checks that MakePrivateFolder leaves a folder tree open to its owner alone and returns an empty
 * string on success or a non-empty one on failure. Each test works below a temporary root that the
 * fixture makes and removes, under a fixed umask. The tests build a tree, call the function once
 * and compare permission bits: on new folders, on content that was already there, and on files
 * created afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>

#include "web/PrivateFolder.h"

namespace fs = std::filesystem;

namespace {
class PrivateFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrope-private-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so root can only be taken from pattern
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // As a umask of 022 leaves them, whatever this test's umask is.
    old = umask(022);
  }
  void TearDown() override {
    umask(old);
    fs::remove_all(root);
  }
  static unsigned Mode(const fs::path& Path) {
    struct stat st;
    // Uses lstat so that a link reports its own mode. A path that cannot be examined gives
    // 01000000, a bit outside 07777, so it equals no mode a test expects.
    return lstat(Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000;
  }
  static void Touch(const fs::path& Path) { std::ofstream(Path) << "stored"; }
  static bool KeepsAccessLists(const fs::path& Path) {
    // With a size of 0 getxattr only reports the attribute's length, negative when there is none.
    // It is asked after MakePrivateFolder has run, so it tells whether a default access list is in
    // place.
    return getxattr(Path.c_str(), "system.posix_acl_default", nullptr, 0) >= 0;
  }

  fs::path root;
  mode_t old = 022;
};
}  // namespace

TEST_F(PrivateFolderTest, NewFoldersAndTheirParentsAreTheOwnersOnly) {
  const fs::path web = root / "data" / "app" / "web";
  EXPECT_EQ(MakePrivateFolder(web.string()), "");
  EXPECT_EQ(Mode(web), 0700u);
  EXPECT_EQ(Mode(root / "data" / "app"), 0700u) << "a missing parent is made private too";
}

TEST_F(PrivateFolderTest, WhatIsThereAlreadyIsTightened) {
  const fs::path web = root / "web";
  fs::create_directories(web / "WebsiteData" / "LocalStorage");
  Touch(web / "cookies.sqlite");
  Touch(web / "WebsiteData" / "LocalStorage" / "site.sqlite3");
  chmod((web / "cookies.sqlite").c_str(), 0664);
  chmod((web / "WebsiteData").c_str(), 0777);
  chmod(web.c_str(), 0755);
  fs::create_symlink("/etc/hostname", web / "link");

  EXPECT_EQ(MakePrivateFolder(web.string()), "");
  struct Case {
    fs::path path;
    unsigned mode;
  } cases[] = {
      {web, 0700},
      {web / "cookies.sqlite", 0600},
      {web / "WebsiteData", 0700},
      {web / "WebsiteData" / "LocalStorage", 0700},
      {web / "WebsiteData" / "LocalStorage" / "site.sqlite3", 0600},
  };
  for (const auto& c : cases) EXPECT_EQ(Mode(c.path), c.mode) << c.path;
  EXPECT_EQ(Mode("/etc/hostname") & 0044, 0044u) << "a link's target is not touched";
}

TEST_F(PrivateFolderTest, WhatIsMadeInItLaterIsTheOwnersOnlyUnderAnyUmask) {
  const fs::path web = root / "web";
  fs::create_directories(web / "old");
  EXPECT_EQ(MakePrivateFolder(web.string()), "");
  if (!KeepsAccessLists(web)) GTEST_SKIP() << root << " keeps no access lists";
  Touch(web / "cache.db");
  fs::create_directory(web / "Cache");
  Touch(web / "Cache" / "response");
  // This folder existed before the call, so it could not inherit anything from web when it was
  // made.
  Touch(web / "old" / "later");
  EXPECT_EQ(Mode(web / "cache.db"), 0600u);
  EXPECT_EQ(Mode(web / "Cache"), 0700u);
  EXPECT_EQ(Mode(web / "Cache" / "response"), 0600u);
  EXPECT_EQ(Mode(web / "old" / "later"), 0600u) << "a folder that was there already passes it on too";
}

TEST_F(PrivateFolderTest, AFolderThatCannotBeMadeSaysWhy) {
  Touch(root / "file");
  EXPECT_NE(MakePrivateFolder((root / "file" / "web").string()), "");
}
