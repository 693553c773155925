/*
 * Tests how the lookup site and the web sandbox setting are chosen from a command option, the
 * user's key file and the system key files. Each test writes key files under a temporary root,
 * then asks ChooseLookupSite or ChooseWebSandbox, which see the files as they are at that call.
 * The rule under test is that the first source which sets a value decides, and a bad value there
 * yields an error instead of a search further down. The option bears on the site only.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/SiteConfig.h"

namespace fs = std::filesystem;

namespace {
// A user configuration directory and two system ones, empty to begin with.
class SiteConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrope-site-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // In order: no option, the user's directory, then the system directories with the earlier one
    // taking precedence. The directories need not exist; Write makes them when a test puts a file
    // there.
    sources = {
        std::nullopt, (root / "user").string(), {(root / "system1").string(), (root / "system2").string()}};
  }
  void TearDown() override { fs::remove_all(root); }

  // Writes Text as the key file under ConfigDir; returns its path.
  std::string Write(const std::string& ConfigDir, const std::string& Text) {
    // The path comes from SiteKeyFile, so the tests write where the chooser looks and can quote
    // the same path in the messages they expect.
    std::string path = SiteKeyFile(ConfigDir);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << Text;
    return path;
  }
  static std::string Site(const std::string& Url) { return "[Lookup]\nSite=" + Url + "\n"; }
  // The URL chosen, or the error.
  std::string Chosen() {
    // Good and bad outcomes share one string, so a test can compare either with a single check.
    // The "error: " prefix keeps a message from passing for a URL.
    TSiteChoice choice = ChooseLookupSite(sources);
    return choice.Site ? choice.Site->Url() : "error: " + choice.Error;
  }

  fs::path root;
  TSiteSources sources;
};
}  // namespace

TEST_F(SiteConfigTest, FirstFoundWinsFromOptionToUserToSystemToDefault) {
  EXPECT_EQ(Chosen(), "http://vantrope.test") << "nothing set: the build's default";
  EXPECT_EQ(ChooseLookupSite(sources).Origin, TSiteOrigin::BuildDefault);

  // Sources are added from the weakest to the strongest and none is taken away, so each check
  // shows the new one overriding all that were set before it.
  Write(sources.SystemConfigDirs[1], Site("http://second.example"));
  EXPECT_EQ(Chosen(), "http://second.example");
  Write(sources.SystemConfigDirs[0], Site("http://first.example"));
  EXPECT_EQ(Chosen(), "http://first.example") << "system directories in their order";
  Write(sources.UserConfigDir, Site("https://user.example:8443"));
  EXPECT_EQ(Chosen(), "https://user.example:8443") << "the user's file before the system's";
  EXPECT_EQ(ChooseLookupSite(sources).Origin, TSiteOrigin::KeyFile);
  sources.Option = "http://option.example";
  EXPECT_EQ(Chosen(), "http://option.example") << "the option before every file";
  EXPECT_EQ(ChooseLookupSite(sources).Origin, TSiteOrigin::Option);
}

TEST_F(SiteConfigTest, FilesThatSetNoSiteArePassedOver) {
  Write(sources.SystemConfigDirs[1], Site("http://second.example"));
  // Three ways of not setting a site follow in this test: the group without the key, the key in
  // another group, and a path that cannot be read as a file. The search goes on past each of them
  // to the second system directory.
  Write(sources.UserConfigDir, "# nothing here yet\n[Lookup]\n");
  Write(sources.SystemConfigDirs[0], "[Other]\nSite=http://other.example\n");
  EXPECT_EQ(Chosen(), "http://second.example") << "no key, or the key in another group";

  // A file that cannot be read is passed over too (a folder here: the
  // tests may run as root, who reads any file).
  fs::remove(SiteKeyFile(sources.UserConfigDir));
  fs::create_directories(SiteKeyFile(sources.UserConfigDir));
  EXPECT_EQ(Chosen(), "http://second.example") << "an unreadable file";
}

TEST_F(SiteConfigTest, TheFirstSiteFoundDecidesEvenWhenBad) {
  // A good site waits in a weaker source throughout, so an error below proves that the search
  // stopped at the user's file.
  Write(sources.SystemConfigDirs[0], Site("http://system.example"));
  const std::string user = Write(sources.UserConfigDir, Site("http://user.example/g/"));
  TSiteChoice choice = ChooseLookupSite(sources);
  EXPECT_FALSE(choice.Site);
  EXPECT_EQ(choice.Origin, TSiteOrigin::KeyFile);
  EXPECT_EQ(choice.Error,
            "The site \"http://user.example/g/\" given in " + user +
                " (key Site in group [Lookup]) has a path (\"/g/\"); give only the scheme, host and "
                "port.");

  // An empty value counts as set: it is reported as an error, unlike a missing key, which is
  // passed over.
  Write(sources.UserConfigDir, "[Lookup]\nSite=\n");
  EXPECT_EQ(Chosen(), "error: The site \"\" given in " + user + " (key Site in group [Lookup]) is empty.");
  // The file holds a backslash and a t, which the key file format turns into a tab. The message
  // shows that tab as the four characters \x09, so no raw control character reaches the reader.
  Write(sources.UserConfigDir, "[Lookup]\nSite=http://user.example\\t\n");
  EXPECT_EQ(Chosen(), "error: The site \"http://user.example\\x09\" given in " + user +
                          " (key Site in group [Lookup]) contains a control character.")
      << "escapes are read as the key file format has them";

  // The user's file still holds the bad value from above, yet no error comes back.
  sources.Option = "https://option.example";
  EXPECT_EQ(Chosen(), "https://option.example") << "with the option given the files are not read";
}

TEST_F(SiteConfigTest, AFileThatIsNoKeyFileIsAnError) {
  // The key stands before any group header, which the key file format does not allow, so the whole
  // file fails to parse and not just one value.
  const std::string user = Write(sources.UserConfigDir, "Site=http://user.example\n");
  Write(sources.SystemConfigDirs[0], Site("http://system.example"));
  TSiteChoice choice = ChooseLookupSite(sources);
  EXPECT_FALSE(choice.Site);
  EXPECT_EQ(choice.Origin, TSiteOrigin::KeyFile);
  const std::string start = "The file " + user + " cannot be read as a key file: ";
  // Only the fixed start and the closing full stop are compared; the reason between them is left
  // open.
  EXPECT_EQ(choice.Error.substr(0, start.size()), start) << choice.Error;
  EXPECT_EQ(choice.Error.back(), '.');

  // The byte 0xff occurs in no valid UTF-8 text. The file still parses by groups and keys, so the
  // error names the key, but it does not quote the value.
  Write(sources.UserConfigDir, "[Lookup]\nSite=http://user.example\xff\n");
  choice = ChooseLookupSite(sources);
  EXPECT_FALSE(choice.Site);
  const std::string value = "The site given in " + user + " (key Site in group [Lookup]) cannot be read: ";
  EXPECT_EQ(choice.Error.substr(0, value.size()), value) << "not UTF-8: " << choice.Error;
}

// The text is given with its length of 37 bytes, since a plain literal would end at the NUL: 9 for
// the group line, 5 for "Site=", 16 for the address, 1 for the NUL and 6 for the rest.
TEST_F(SiteConfigTest, ANulInAKeyFileRefusesTheFile) {
  // GLib would read the value up to the NUL and drop the rest unnoticed.
  const std::string user = Write(sources.UserConfigDir, std::string("[Lookup]\nSite=http://a.example\0.evil\n", 37));
  Write(sources.SystemConfigDirs[0], Site("http://system.example"));
  const std::string message = "The file " + user + " contains a NUL character; a key file is text.";
  EXPECT_EQ(Chosen(), "error: " + message);
  EXPECT_EQ(ChooseWebSandbox(sources).Error, message) << "the same file read for the sandbox";
  // An option spares the site lookup from reading files, but the sandbox choice still reads the
  // user's file and reports it.
  sources.Option = "http://option.example";
  EXPECT_EQ(ChooseWebSandbox(sources).Error, message) << "the option sets the site only";
}

TEST_F(SiteConfigTest, TheSandboxIsOnUnlessTheFirstFileThatSaysTurnsItOff) {
  EXPECT_TRUE(ChooseWebSandbox(sources).Enabled) << "nothing set";
  Write(sources.SystemConfigDirs[1], "[Web]\nSandbox=false\n");
  // This stronger file has a Sandbox key, but in another group, so the "false" in the second
  // system directory still decides.
  Write(sources.SystemConfigDirs[0], Site("http://first.example") + "[Other]\nSandbox=true\n");
  EXPECT_FALSE(ChooseWebSandbox(sources).Enabled) << "a file that does not set it is passed over";
  const std::string user = Write(sources.UserConfigDir, "[Web]\nSandbox=true\n");
  EXPECT_TRUE(ChooseWebSandbox(sources).Enabled) << "the user's file first";

  const std::string where = " given in " + user + " (key Sandbox in group [Web]) is neither true nor false.";
  // Only the exact words "true" and "false" are read; case matters, and text after the word
  // belongs to the value. Anything else gives an error and leaves the sandbox on.
  struct Case {
    std::string value;
    std::string error;  // empty when the value reads
    bool enabled;
  } cases[] = {
      {"false", "", false},
      {"true", "", true},
      {"False", "The value \"False\"" + where, true},
      {"0", "The value \"0\"" + where, true},
      {"no", "The value \"no\"" + where, true},
      {"", "The value \"\"" + where, true},
      {"false # not now", "The value \"false # not now\"" + where, true},
  };
  for (const auto& c : cases) {
    // Each round overwrites the user's file. The second system file still says false, so Enabled
    // staying true beside an error also shows that a bad value does not hand the choice on to
    // weaker files.
    Write(sources.UserConfigDir, "[Web]\nSandbox=" + c.value + "\n");
    TSandboxChoice choice = ChooseWebSandbox(sources);
    EXPECT_EQ(choice.Error, c.error) << c.value;
    EXPECT_EQ(choice.Enabled, c.enabled) << c.value;
  }
}
