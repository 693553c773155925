#include <gtest/gtest.h>

#include "ChineseMessages.h"
#include "app/CommandLine.h"
#include "app/SiteConfig.h"
#include "core/Translate.h"

TEST(TranslateFormat, PutsTheArgumentsWhereTheTemplateSaysAndNothingElse) {
  struct TCase {
    const char* Template;
    std::initializer_list<std::string_view> Args;
    std::string Expected;
  };
  const TCase cases[] = {
      {"%1$s and %2$s", {"a", "b"}, "a and b"},
      {"%2$s before %1$s", {"a", "b"}, "b before a"},
      {"%1$s twice %1$s", {"x"}, "x twice x"},
      {"100%% of %1$s", {"it"}, "100% of it"},
      {"%1$s", {"%2$s"}, "%2$s"},  // an argument is not read as a template
      // A translation naming an argument that is not there, or another
      // directive, shows as written.
      {"%3$s", {"a", "b"}, "%3$s"},
      {"%0$s", {"a"}, "%0$s"},
      {"%99999999999999999999$s", {"a"}, "%99999999999999999999$s"},
      {"%s %d %1$d %", {"a"}, "%s %d %1$d %"},
      {"", {"a"}, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TranslateFormat(c.Template, c.Args), c.Expected) << c.Template;
}

TEST_F(ChineseMessages, TheCatalogueTranslatesTheProgramsMessages) {
  EXPECT_STREQ(Translate("Retry"), "重试");
  TSiteSources sources{"http://vantrope.test/g/", "/nonexistent", {}};
  EXPECT_EQ(ChooseLookupSite(sources).Error,
            "用 --site 选项给出的网站 \"http://vantrope.test/g/\" 带有路径（\"/g/\"）；只需给出协议、主机和端口。");
  sources.Option = "http://vantrope.test:0";
  EXPECT_EQ(ChooseLookupSite(sources).Error,
            "用 --site 选项给出的网站 \"http://vantrope.test:0\" 端口无效（\"0\"）；端口应为 1 到 65535 之间的数字。");

  char program[] = "vantrope", extra[] = "extra";
  char* args[] = {program, extra, nullptr};
  int count = 2;
  char** argv = args;
  EXPECT_EQ(ParseCommandLine(&count, &argv, nullptr).Error,
            "多余的参数 \"extra\"；本程序只接受选项（参见 vantrope --help）");
}

TEST(Translate, WithoutACatalogueForTheLanguageMessagesStayEnglish) {
  EXPECT_STREQ(Translate("Retry"), "Retry");
  EXPECT_EQ(ChooseLookupSite({"ftp://x", "/nonexistent", {}}).Error,
            "The site \"ftp://x\" given with --site has the scheme \"ftp\"; only http and https are allowed.");
}
