#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "ChineseMessages.h"
#include "web/ZoomStore.h"

namespace fs = std::filesystem;
using namespace std::literals;

TEST(ZoomSteps, KeysWalkTheStepsAndStopAtTheEnds) {
  std::vector<int> walked{StepZoom(0, 1)};
  while (walked.back() != StepZoom(walked.back(), 1)) walked.push_back(StepZoom(walked.back(), 1));
  EXPECT_EQ(walked, std::vector<int>(std::begin(kZoomSteps), std::end(kZoomSteps)));

  struct Case {
    int from, steps, to;
  } cases[] = {
      {100, 1, 110},   {100, -1, 90},      {100, 0, 100},       {300, 1, 300},
      {30, -1, 30},    {125, 1, 133},      {125, -1, 120},      {100, 3, 133},
      {100, 100, 300}, {100, INT_MIN, 30}, {100, INT_MAX, 300}, {1000, -1, 300},
      {1000, 1, 300},  {5, 1, 30},         {-40, -1, 30},       {INT_MAX, INT_MIN, 30},
  };
  for (const auto& c : cases) EXPECT_EQ(StepZoom(c.from, c.steps), c.to) << c.from << " by " << c.steps;
}

TEST(ZoomSteps, AnyValueSnapsToTheNearestStep) {
  struct Case {
    int percent, step;
  } cases[] = {
      {100, 100}, {125, 120},  {127, 133}, {105, 100}, {58, 50},      {59, 67},       {0, 30},
      {-5, 30},   {1000, 300}, {301, 300}, {29, 30},   {INT_MIN, 30}, {INT_MAX, 300},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestZoom(c.percent), c.step) << c.percent;
}

TEST(ZoomSteps, TheWheelStepsByNotchAndAddsUpSmallMovements) {
  struct Case {
    const char* name;
    std::vector<double> dy;
    std::vector<int> steps;
  } cases[] = {
      {"a notch away zooms in", {-1}, {1}},
      {"a notch towards zooms out", {1, 1}, {-1, -1}},
      {"a touchpad adds up", {-0.4, -0.4, -0.4}, {0, 0, 1}},
      {"turning back starts afresh", {-0.6, 0.6, 0.6}, {0, 0, -1}},
      {"a fast turn", {-5.5}, {5}},
      {"nothing or nonsense",
       {0, std::nan(""), std::numeric_limits<double>::infinity(), -1e300},
       {0, 0, 0, 14}},
  };
  for (const auto& c : cases) {
    TZoomWheel wheel;
    std::vector<int> got;
    for (double dy : c.dy) got.push_back(wheel.Steps(dy));
    EXPECT_EQ(got, c.steps) << c.name;
  }
}

TEST(ZoomSteps, TheSiteIsSchemeHostAndPort) {
  struct Case {
    const char* uri;
    const char* site;
  } cases[] = {
      {"http://vantrope.test/g/word?x=1#top", "http://vantrope.test"},
      {"HTTPS://Example.NET:8443/", "https://example.net:8443"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://[::1]:8080/x", "http://[::1]:8080"},
      {"http://[::1]/", "http://[::1]"},
      {"http://user:secret@example.net/", "http://example.net"},
      {"http://example.net:80/", "http://example.net"},
      {"https://example.net:443/", "https://example.net"},
      {"http://example.net:0080/", "http://example.net"},
      {"https://example.net:80/", "https://example.net:80"},
      {"http://example.net:/", "http://example.net"},
      // No zoom is kept for these.
      {"about:blank", ""},
      {"data:text/html,<p>x</p>", ""},
      {"file:///etc/passwd", ""},
      {"http:example.net", ""},
      {"http://", ""},
      {"http:///path", ""},
      {"http://example.net:99999/", ""},
      {"http://example.net:8o/", ""},
      {"http://[::1/", ""},
      {"http://[::1]x/", ""},
      {"http://exa mple.net/", ""},
      {"http://exa\nmple.net/", ""},
      {"http://a=b.net/", ""},
      {"http://bücher.example/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoomSite(c.uri), c.site) << c.uri;
  EXPECT_EQ(ZoomSite("http://" + std::string(290, 'a') + ".net/"), "") << "longer than any host";
}

namespace {
class ZoomStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrope-zoom-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    folder = root / "state" / "vantrope";
  }
  void TearDown() override {
    if (immutable) SetImmutable(folder, false);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root);
  }
  static unsigned Mode(const fs::path& Path) {
    struct stat st;
    return stat(Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000;
  }
  static std::string Read(const fs::path& Path) {
    std::ifstream in(Path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& Text) {
    fs::create_directories(folder);
    std::ofstream(folder / "zoom") << Text;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }
  static bool SetImmutable(const fs::path& Path, bool On) {
    const int fd = open(Path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
  }
  // A folder this process cannot write in, as far as it can make one.
  bool MakeReadOnly() {
    fs::create_directories(folder);
    if (geteuid() != 0) {
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      return true;
    }
    // Root writes in any folder but an immutable one.
    return immutable = SetImmutable(folder, true);
  }

  fs::path root, folder;
  bool immutable = false;
  std::error_code error;
};
}  // namespace

TEST_F(ZoomStoreTest, TwoSitesKeepTheirZoomAcrossStarts) {
  {
    TZoomStore store(folder.string());
    EXPECT_EQ(store.Load(), "") << "no file yet is no fault";
    EXPECT_EQ(store.Zoom("http://vantrope.test"), kNormalZoom);
    EXPECT_EQ(store.SetZoom("http://vantrope.test", 120), "");
    EXPECT_EQ(store.SetZoom("https://example.net:8443", 67), "");
    EXPECT_EQ(store.SetZoom("http://[::1]:8080", 125), "");
  }
  EXPECT_EQ(Mode(folder), 0700u) << "made for the first zoom kept";
  EXPECT_EQ(Mode(root / "state"), 0700u);
  EXPECT_EQ(Mode(folder / "zoom"), 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>{"zoom"}) << "no temporary file is left";

  TZoomStore again(folder.string());
  EXPECT_EQ(again.Load(), "");
  EXPECT_EQ(again.Zoom("http://vantrope.test"), 120);
  EXPECT_EQ(again.Zoom("https://example.net:8443"), 67);
  EXPECT_EQ(again.Zoom("http://[::1]:8080"), 120) << "kept as its nearest step";
  EXPECT_EQ(again.Zoom("http://example.net"), kNormalZoom);

  EXPECT_EQ(again.SetZoom("http://vantrope.test", 100), "");
  TZoomStore third(folder.string());
  EXPECT_EQ(third.Load(), "");
  EXPECT_EQ(third.Zoom("http://vantrope.test"), kNormalZoom);
  EXPECT_EQ(third.Zoom("https://example.net:8443"), 67);
  EXPECT_EQ(Read(folder / "zoom").find("vantrope.test"), std::string::npos)
      << "the usual size is not written";
}

TEST_F(ZoomStoreTest, OnlySitesAreKept) {
  TZoomStore store(folder.string());
  for (const char* site : {"", "about:blank", "http://vantrope.test/g/word", "HTTP://vantrope.test",
                           "http://a.test\n[Zoom]\nhttp://b.test=300"}) {
    EXPECT_EQ(store.SetZoom(site, 200), "") << site;
    EXPECT_EQ(store.Zoom(site), kNormalZoom) << site;
  }
  EXPECT_FALSE(fs::exists(folder)) << "nothing was written";
}

TEST_F(ZoomStoreTest, AFileEditedByHandIsReadAsFarAsItCanBe) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::pair<const char*, int>> zooms;
    const char* damaged;  // the line the message names, or nothing
  } cases[] = {
      {"steps, comments and blanks",
       "# mine\n\n[Zoom]\nhttp://a.test=120\n  https://b.test:8443 = 50 \r\n",
       {{"http://a.test", 120}, {"https://b.test:8443", 50}},
       nullptr},
      {"values between and beyond the steps snap",
       "[Zoom]\nhttp://a.test=125\nhttp://b.test=9000\nhttp://c.test=-3\n",
       {{"http://a.test", 120}, {"http://b.test", 300}, {"http://c.test", 30}},
       nullptr},
      {"the later of two lines counts",
       "[Zoom]\nhttp://a.test=50\nhttp://a.test=200\n",
       {{"http://a.test", 200}},
       nullptr},
      {"another group's lines are its own",
       "[Zoom]\nhttp://a.test=50\n[Later]\nanything at all\n",
       {{"http://a.test", 50}},
       nullptr},
      {"bad lines are left out, the rest kept",
       "[Zoom]\nhttp://a.test=50\nhttp://b.test=big\nhttp://c.test=150\nnonsense\nHTTP://D.test=200\n",
       {{"http://a.test", 50}, {"http://b.test", 100}, {"http://c.test", 150}, {"http://d.test", 100}},
       "line 3"},
      {"a value too large for a number",
       "[Zoom]\nhttp://a.test=99999999999999999999\n",
       {{"http://a.test", 100}},
       "line 2"},
      {"no group", "http://a.test=120\n", {{"http://a.test", 100}}, "line 1"},
      {"binary garbage",
       "\x7f\x45LF\x02\x01\x01\0\0\0=\xff\xfe\n[Zoom]\nhttp://a.test=80"sv,
       {{"http://a.test", 80}},
       "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string(c.text));
    TZoomStore store(folder.string());
    const std::string message = store.Load();
    if (c.damaged) {
      EXPECT_NE(message.find((folder / "zoom").string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.damaged), std::string::npos) << message;
    } else {
      EXPECT_EQ(message, "");
    }
    for (const auto& [site, zoom] : c.zooms) EXPECT_EQ(store.Zoom(site), zoom) << site;
  }
}

TEST_F(ZoomStoreTest, AFileThatCannotBeReadIsReportedAndLeftOut) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a folder in its place", [&] { fs::create_directories(folder / "zoom"); }},
      {"too large", [&] { Write("[Zoom]\n" + std::string(2 << 20, '#')); }},
      {"a named pipe",
       [&] {
         fs::create_directories(folder);
         ASSERT_EQ(mkfifo((folder / "zoom").c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    c.make();
    TZoomStore store(folder.string());
    const std::string message = store.Load();
    EXPECT_NE(message.find("cannot read the zoom kept for each site from " + (folder / "zoom").string()),
              std::string::npos)
        << message;
    EXPECT_EQ(store.Zoom("http://a.test"), kNormalZoom);
  }
}

TEST_F(ZoomStoreTest, AFolderThatCannotBeWrittenKeepsTheZoomUntilTheEnd) {
  struct Case {
    const char* name;
    std::function<bool()> make;
  } cases[] = {
      {"read-only", [&] { return MakeReadOnly(); }},
      {"a file in its place",
       [&] {
         fs::create_directories(folder.parent_path());
         std::ofstream(folder) << "x";
         return true;
       }},
      {"a file in its parent's place",
       [&] {
         fs::create_directories(root);
         std::ofstream(root / "state") << "x";
         return true;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (immutable) immutable = !SetImmutable(folder, false);
    fs::remove_all(root / "state");
    if (!c.make()) {
      // Root on a file system without the immutable flag: the other cases still run.
      std::cerr << "[ SKIPPED  ] " << c.name << ": no read-only folder here\n";
      continue;
    }
    TZoomStore store(folder.string());
    store.Load();
    const std::string message = store.SetZoom("http://a.test", 150);
    EXPECT_NE(message.find("cannot keep the zoom for each site in " + (folder / "zoom").string()),
              std::string::npos)
        << message;
    EXPECT_EQ(store.Zoom("http://a.test"), 150);
    EXPECT_EQ(store.SetZoom("http://a.test", 170), "") << "said once, not at every step";
    EXPECT_EQ(store.Zoom("http://a.test"), 170);
  }
}

TEST_F(ZoomStoreTest, TheSitesSetLongestAgoGoFirst) {
  std::string text = "[Zoom]\n";
  for (std::size_t i = 0; i <= kZoomSitesKept; ++i) text += "http://s" + std::to_string(i) + ".test=50\n";
  Write(text);
  TZoomStore store(folder.string());
  EXPECT_EQ(store.Load(), "");
  EXPECT_EQ(store.Zoom("http://s0.test"), kNormalZoom);
  EXPECT_EQ(store.Zoom("http://s1.test"), 50);
  EXPECT_EQ(store.Zoom("http://s" + std::to_string(kZoomSitesKept) + ".test"), 50);
  EXPECT_EQ(store.SetZoom("http://s1.test", 80), "");
  EXPECT_EQ(store.SetZoom("http://new.test", 80), "");
  EXPECT_EQ(store.Zoom("http://s1.test"), 80) << "set again, it is the newest";
  EXPECT_EQ(store.Zoom("http://s2.test"), kNormalZoom);
}

namespace {
class ChineseZoom : public ChineseMessages {};
}  // namespace

TEST(ZoomSteps, TheZoomReadsAsAPercentage) { EXPECT_EQ(ZoomText(120), "120 %"); }

TEST_F(ChineseZoom, TheZoomReadsAsAPercentage) { EXPECT_EQ(ZoomText(120), "120%"); }
