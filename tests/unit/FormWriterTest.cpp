/*
 * Checks that a component tree written as form text and read back gives the same tree. The first
 * test goes from text to components and back, then follows events and references into the second
 * form. The others start from components built in code and compare the written text, or the error,
 * letter for letter. The classes have to be registered first, which the fixture does before each
 * test.
 */
#include <gtest/gtest.h>

#include "FormTestClasses.h"
#include "streaming/FormReader.h"
#include "streaming/FormWriter.h"

namespace {

class FormWriter : public testing::Test {
 protected:
  void SetUp() override {
    RegisterFormTestClasses();
    RegisterTestPictures();
  }
};

TEST_F(FormWriter, WritesBackWhatWasReadAndReadsBackWhatWasWritten) {
  TSampleForm first(nullptr);
  ReadComponentFromText(kTestFormSample, &first, u"sample.txt");
  std::string text = WriteComponentToText(&first);
  EXPECT_EQ(text, kTestFormSample);

  TSampleForm second(nullptr);
  ReadComponentFromText(text, &second, u"written.txt");
  EXPECT_EQ(WriteComponentToText(&second), text);
  ASSERT_TRUE(second.lbTitle && second.img);
  // Comparing with &second shows that the handler was bound to the form being read, not to the one
  // the text came from.
  EXPECT_EQ(second.lbTitle->OnClick(), Event<&TSampleForm::lbTitleClick>(&second));
  EXPECT_EQ(second.lbTitle->Buddy(), second.img);
  EXPECT_EQ(second.img->Parent(), second.pnl);
}

TEST_F(FormWriter, WritesComponentsBuiltInCodeNestedByParent) {
  TSampleForm form(nullptr);
  form.SetName(u"Built");
  auto* panel = new TSampleBox(&form);
  panel->SetName(u"panel");
  panel->SetParent(&form);
  auto* inner = new TSampleBox(&form);
  inner->SetName(u"inner");
  inner->SetParent(panel);
  // Left is the one property the expected text shows for inner, so the values left as they were
  // are not written out.
  inner->SetLeft(2);
  auto* plain = new TComponent(&form);  // owned, with no parent
  plain->SetName(u"plain");
  EXPECT_EQ(WriteComponentToText(&form),
            "object Built: TSampleForm\n"
            "  object panel: TSampleBox\n"
            "    object inner: TSampleBox\n"
            "      Left = 2\n"
            "    end\n"
            "  end\n"
            "  object plain: TComponent\n"
            "  end\n"
            "end\n");
}

TEST_F(FormWriter, QuotesStringsSoThatEveryCharacterSurvives) {
  // Text goes between quotes, and a quote inside is doubled. Control characters and lone
  // surrogates stand outside the quotes as # and their decimal code, so 0x85 becomes #133 and
  // 0xD800 becomes #55296. The length passed with u"\0\t" keeps the leading zero, which would
  // otherwise end the literal.
  struct Case {
    const char* name;
    String value;
    std::string written;
  } cases[] = {
      {"plain", u"abc", "'abc'"},
      {"quote", u"it's", "'it''s'"},
      {"only a quote", u"'", "''''"},
      {"line break between text", u"a\r\nb", "'a'#13#10'b'"},
      {"control characters alone", String(u"\0\t", 2), "#0#9"},
      {"delete and C1 controls", u"\x7f\x85", "#127#133"},
      {"CJK", u"输入旺旺名称", "'输入旺旺名称'"},
      {"character beyond 16 bits", u"😀", "'😀'"},
      {"lone surrogates", String{u'a', Char(0xD800), u'b', Char(0xDC00)}, "'a'#55296'b'#56320"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSampleForm form(nullptr);
    form.SetCaption(c.value);
    std::string text = WriteComponentToText(&form);
    // The form has no name here, so its header carries the class alone, without the colon.
    EXPECT_EQ(text, "object TSampleForm\n  Caption = " + c.written + "\nend\n");
    TSampleForm again(nullptr);
    ReadComponentFromText(text, &again, u"written.txt");
    EXPECT_EQ(again.Caption(), c.value);
  }
}

TEST_F(FormWriter, RefusesWhatTheTextCannotHold) {
  struct TUnregistered : TComponent {
    using TComponent::TComponent;
    const char* ClassName() const override { return "TUnregistered"; }
  };
  struct Case {
    const char* name;
    // Adds one thing the writer must refuse to a form that could otherwise be written.
    std::function<void(TSampleForm&)> build;
    const char* error;
  } cases[] = {
      {"name that is not an identifier", [](TSampleForm& f) { (new TComponent(&f))->SetName(u"标题"); },
       "component name '标题' is not an identifier"},
      {"unregistered class", [](TSampleForm& f) { (new TUnregistered(&f))->SetName(u"x"); },
       "cannot write x: class 'TUnregistered' is not registered"},
      {"reference to an unnamed component", [](TSampleForm& f) { f.SetBuddy(new TSampleBox(&f)); },
       "cannot write Form: Buddy: value '' is not an identifier"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSampleForm form(nullptr);
    form.SetName(u"Form");
    c.build(form);
    try {
      WriteComponentToText(&form);
      // Reached when nothing was thrown. It records the failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
