// The edit box's menu captions in GTK's own words: its Chinese
// translations on a Chinese desktop, the captions as given elsewhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <string>

#include "backend/gtk/GtkDialogs.h"

namespace {
struct TCaptionCase {
  const char16_t* Caption;
  const char16_t* Chinese;
};

const TCaptionCase kCases[] = {
    {u"&Undo", u"撤消(&U)"},  // only among GTK's stock labels
    {u"Cu&t", u"剪切(&T)"},
    {u"&Copy", u"复制(&C)"},
    {u"&Paste", u"粘贴(&P)"},
    {u"&Delete", u"删除(&D)"},
    {u"Select &All", u"全选(&A)"},
    {u"No such &label", u"No such &label"},
};

// GTK's messages in Chinese for the test's length, in UTF-8 as on the
// desktop; glibc reads LANGUAGE under C.UTF-8, so no Chinese locale need
// be installed.
class GtkCaptionTest : public testing::Test {
 protected:
  void SetUp() override { FSaved = std::setlocale(LC_ALL, nullptr); }
  void TearDown() override {
    unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, FSaved.c_str());
  }
  static void Use(const char* Language, const char* Locale) {
    setenv("LANGUAGE", Language, 1);
    // Also drops the translations gettext has cached.
    ASSERT_NE(std::setlocale(LC_ALL, Locale), nullptr);
  }

 private:
  std::string FSaved;
};
}  // namespace

TEST_F(GtkCaptionTest, ChineseWhereGtkIsChinese) {
  Use("zh_CN", "C.UTF-8");
  for (const TCaptionCase& c : kCases) EXPECT_EQ(ToUtf8(ToolkitCaption(c.Caption)), ToUtf8(c.Chinese));
}

TEST_F(GtkCaptionTest, AsGivenWhereGtkSpeaksEnglish) {
  Use("", "C");
  for (const TCaptionCase& c : kCases) EXPECT_EQ(ToUtf8(ToolkitCaption(c.Caption)), ToUtf8(c.Caption));
}
