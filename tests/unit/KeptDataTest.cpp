#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "web/KeptData.h"

namespace fs = std::filesystem;

namespace {
class KeptDataTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrope-kept-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    store = (root / "cookies.sqlite").string();
  }
  void TearDown() override { fs::remove_all(root); }
  static void Write(const fs::path& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  static std::string Read(const fs::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  fs::path root;
  std::string store;
};

const std::string kSqliteStart("SQLite format 3\0\x10\0\x01\x01", 20);
}  // namespace

TEST_F(KeptDataTest, OnlyAStoreThatIsNoDatabaseIsSetAside) {
  struct Case {
    const char* what;
    const char* bytes;  // nullptr: no file
    std::size_t size;
    bool damaged;
  } cases[] = {
      {"no store yet", nullptr, 0, false},
      {"an empty file, an empty database to SQLite", "", 0, false},
      {"a database", kSqliteStart.data(), kSqliteStart.size(), false},
      {"something else", "garbage garbage garbage", 23, true},
      {"a database's start cut short", "SQLite format 3", 15, true},
      {"zeros where the header was", "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    fs::create_directory(root);
    const std::string bytes = c.bytes ? std::string(c.bytes, c.size) : std::string();
    if (c.bytes) Write(store, bytes);
    std::string problem = "stale";
    const std::string kept = SetAsideDamagedStore(store, problem);
    EXPECT_EQ(problem, "");
    if (c.damaged) {
      EXPECT_EQ(kept, store + ".damaged");
      EXPECT_FALSE(fs::exists(store)) << "the engine starts a new store";
      EXPECT_EQ(Read(kept), bytes) << "the old one is kept as it was";
    } else {
      EXPECT_EQ(kept, "");
      EXPECT_EQ(fs::exists(store), c.bytes != nullptr);
      if (c.bytes) {
        EXPECT_EQ(Read(store), bytes);
      }
    }
  }
}

TEST_F(KeptDataTest, AnEarlierDamagedStoreIsNotOverwritten) {
  Write(store + ".damaged", "first");
  Write(store + ".damaged-2-journal", "a journal of the second");
  Write(store, "third");
  Write(store + "-journal", "its journal");
  std::string problem;
  EXPECT_EQ(SetAsideDamagedStore(store, problem), store + ".damaged-3");
  EXPECT_EQ(problem, "");
  EXPECT_EQ(Read(store + ".damaged"), "first");
  EXPECT_EQ(Read(store + ".damaged-2-journal"), "a journal of the second");
  EXPECT_EQ(Read(store + ".damaged-3"), "third");
  EXPECT_EQ(Read(store + ".damaged-3-journal"), "its journal") << "the journal goes with its store";
  EXPECT_FALSE(fs::exists(store + "-journal")) << "and is not played into the new one";
}

TEST_F(KeptDataTest, AStoreThatCannotBeSetAsideWholeSaysWhy) {
  Write(store, "garbage");
  Write(store + "-wal", "its log");
  // A folder in the way of the log's new name.
  fs::create_directories(root / "cookies.sqlite.damaged-wal" / "x");
  std::string problem;
  SetAsideDamagedStore(store, problem);
  EXPECT_NE(problem, "") << "the store must not be opened with its log left behind";
  EXPECT_EQ(Read(store + "-wal"), "its log") << "nothing is lost";
}

TEST_F(KeptDataTest, RoomIsAskedOfTheDiskThatHoldsTheFolder) {
  EXPECT_FALSE(NearlyFull(root.string(), 0)) << "any disk has no less than nothing";
  EXPECT_TRUE(NearlyFull(root.string(), ~0ULL)) << "and none has all there is";
  EXPECT_FALSE(NearlyFull((root / "missing").string(), ~0ULL)) << "a folder that is not there tells nothing";
}
