#include <gtest/gtest.h>

#include <string>

#include "web/DownloadName.h"

TEST(DownloadName, SuggestedNamesBecomePlainNames) {
  struct Case {
    std::string suggested;
    std::string offered;
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"报告 2026.pdf", "报告 2026.pdf"},
      // No way out of the chosen folder.
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\Windows\\evil.exe", "evil.exe"},
      {"dir/", "download"},
      // No hidden files, nothing that is no name at all.
      {".profile", "profile"},
      {". . .config", "config"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"   ", "download"},
      // Nothing that moves a terminal's cursor or turns text around.
      {"a\nb\rc\td\x1b[2J.txt", "abcd[2J.txt"},
      {"x\x7f\xc2\x85y", "xy"},
      {"invoice\xe2\x80\xaetxt.exe", "invoicetxt.exe"},
      {"\xe2\x81\xa6name\xe2\x81\xa9", "name"},
      // Bytes that are not UTF-8 go, characters around them stay.
      {"a\xff\xc3(b\xed\xa0\x80.txt", "a(b.txt"},
      {"  spaced name.txt  ", "spaced name.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadName(c.suggested, "download"), c.offered) << c.suggested;
}

TEST(DownloadName, LongNamesKeepTheirExtension) {
  struct Case {
    std::string suggested;
    std::string offered;
  } cases[] = {
      {std::string(300, 'a') + ".pdf", std::string(251, 'a') + ".pdf"},
      {std::string(255, 'a'), std::string(255, 'a')},
      // An "extension" that long is cut with the rest.
      {"a." + std::string(300, 'b'), "a." + std::string(253, 'b')},
      // Cut where a character starts: 100 three-byte characters are 300 bytes.
      {[] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "文";
         return s + ".txt";
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 83; ++i) s += "文";
         return s + ".txt";
       }()},
  };
  for (const auto& c : cases) {
    std::string offered = DownloadName(c.suggested, "download");
    EXPECT_EQ(offered, c.offered) << c.suggested.size() << " bytes";
    EXPECT_LE(offered.size(), kDownloadNameBytes);
  }
}
