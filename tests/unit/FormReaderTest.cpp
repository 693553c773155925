/*
 * Feeds form descriptions to the reader and checks the resulting component tree, or the exact
 * error and the clean-up after it. The fixture registers the sample classes and pictures first,
 * because the reader finds both by name. Successful reads are checked for values, ownership,
 * parents, events and the order of Loaded calls. Failing reads go through ReadError, which turns
 * the exception into a string that the tables can compare.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FormTestClasses.h"
#include "streaming/FormParser.h"
#include "streaming/FormReader.h"

namespace {

class FormReader : public testing::Test {
 protected:
  // This runs before each test, so when the tests share a process the same classes and resources
  // are registered again and again.
  void SetUp() override {
    RegisterFormTestClasses();
    RegisterTestPictures();
  }

  // Reads Text into a fresh form and returns the error, or "" on success.
  static std::string ReadError(std::string_view Text, TSampleForm& Form) {
    try {
      ReadComponentFromText(Text, &Form, u"test.txt");
    } catch (const Exception& e) {
      // The message is copied into the returned string before the exception object goes away.
      // Exceptions of other types are not caught and fail the test.
      return e.what();
    }
    return "";
  }
};

// The expected values are those written in kTestFormSample, so a change to the sample has to be
// repeated here.
TEST_F(FormReader, BuildsTheTreeSetsEveryValueAndBindsEvents) {
  TSampleForm form(nullptr);
  ReadComponentFromText(kTestFormSample, &form, u"sample.txt");

  EXPECT_EQ(form.Name(), u"FmMain");
  // Ownership is flat although the parents are nested: the form owns lbTitle, pnl and img, even
  // though img sits inside pnl.
  ASSERT_EQ(form.ComponentCount(), 3);
  // The reader stores each component in the form field of the same name. The assertion stops the
  // test here, since the lines below dereference these pointers.
  ASSERT_TRUE(form.lbTitle && form.pnl && form.img);
  EXPECT_EQ(form.lbTitle->Name(), u"lbTitle");
  EXPECT_EQ(form.lbTitle->Owner(), &form);
  EXPECT_EQ(form.lbTitle->Parent(), &form);
  EXPECT_EQ(form.pnl->Parent(), &form);
  EXPECT_EQ(form.img->Owner(), &form);
  EXPECT_EQ(form.img->Parent(), form.pnl);

  EXPECT_EQ(form.Caption(), u"Vantrope V1.0");
  EXPECT_EQ(form.Hint(), u"点击\r\nsecond line");
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ(form.Options(), (TSampleOptions{toLeft, toTop, toRight}));
  EXPECT_EQ(form.Color(), 16776686);
  EXPECT_EQ(form.Font()->Height(), -12);
  EXPECT_EQ(form.Font()->Name(), u"宋体");
  EXPECT_EQ(form.Font()->Style(), TSampleFontStyles{fsBold});
  EXPECT_EQ(form.lbTitle->Caption(), u"Vantrope 增强版");
  EXPECT_EQ(form.lbTitle->Kind(), tkFancy);
  // The text says "Buddy = img" before img has been created, so the reader can only settle the
  // reference later.
  EXPECT_EQ(form.lbTitle->Buddy(), form.img);
  EXPECT_EQ(form.pnl->Left(), -5);
  EXPECT_FALSE(form.pnl->Enabled());
  EXPECT_EQ(form.img->PasswordChar(), u'*');
  // The text gives this colour as clWhite, which the identifier map turns into the number. The
  // form's own colour above is written as a plain number.
  EXPECT_EQ(form.img->Color(), 0xFFFFFF);
  EXPECT_EQ(form.img->Picture()->FileName(), u"strip.pic");
  // The size is that of the registered strip.pic, six bytes, which shows that the resource was
  // loaded and not just named.
  EXPECT_EQ(form.img->Picture()->Size(), 6u);

  // An event is equal when both method and object match. Calling it then shows that it reaches
  // this form, whose handler raises Clicks.
  EXPECT_EQ(form.lbTitle->OnClick(), Event<&TSampleForm::lbTitleClick>(&form));
  form.lbTitle->OnClick()(form.lbTitle);
  EXPECT_EQ(form.Clicks, 1);
}

// Loaded runs after the whole text is read, with the root first and the rest in the order of the
// text, so pnl comes before the img inside it.
TEST_F(FormReader, StaysLoadingUntilAllIsReadThenCallsLoadedRootFirst) {
  TSampleForm form(nullptr);
  ReadComponentFromText(kTestFormSample, &form, u"sample.txt");

  EXPECT_EQ(form.LoadedOrder, (std::vector<String>{u"FmMain", u"lbTitle", u"pnl", u"img"}));
  // The cast gives the braced list a single element type; without it the form's pointer would
  // differ from the TSampleBox pointers and the list type could not be deduced.
  for (TSampleBox* box : {static_cast<TSampleBox*>(&form), form.lbTitle, form.pnl, form.img}) {
    SCOPED_TRACE(ToUtf8(box->Name()));
    EXPECT_TRUE(box->LoadedRan);
    // csLoading is still set on entry to Loaded, and the checks below see it cleared once the read
    // has returned.
    EXPECT_TRUE(box->LoadingInLoaded);
    EXPECT_FALSE(box->ComponentState().Contains(csLoading));
    EXPECT_FALSE(box->ComponentState().Contains(csReading));
  }
  // Setters ran in the loading state; Loaded saw every value, including a
  // sub-object's and a reference to a component read after this one.
  EXPECT_TRUE(form.lbTitle->CaptionSetWhileLoading);
  EXPECT_TRUE(form.CaptionSetWhileLoading);
  EXPECT_EQ(form.CaptionInLoaded, u"Vantrope V1.0");
  EXPECT_EQ(form.FontHeightInLoaded, -12);
  EXPECT_EQ(form.lbTitle->CaptionInLoaded, u"Vantrope 增强版");
  // Loaded already sees the buddy, so references are settled before the first Loaded call.
  EXPECT_EQ(form.lbTitle->BuddyInLoaded, form.img);
}

// Each row puts one or more property lines into an otherwise empty form. In the row with glued
// codes, #13#10 adds a line break and #$41 is hexadecimal 65, the letter A, which gives "a\r\nbA".
TEST_F(FormReader, AcceptsEverySpellingOfAValue) {
  struct Case {
    const char* name;
    std::string lines;
    // The rows pass generic lambdas, and storing them as std::function gives the differing closure
    // types one common type.
    std::function<void(const TSampleForm&)> check;
  } cases[] = {
      {"hex number", "Left = $7f", [](auto& f) { EXPECT_EQ(f.Left(), 127); }},
      {"negative hex", "Left = -$10", [](auto& f) { EXPECT_EQ(f.Left(), -16); }},
      {"plus sign", "Left = +3", [](auto& f) { EXPECT_EQ(f.Left(), 3); }},
      {"doubled quote", "Caption = 'it''s'", [](auto& f) { EXPECT_EQ(f.Caption(), u"it's"); }},
      {"codes glued to pieces", "Caption = 'a'#13#10'b'#$41",
       [](auto& f) { EXPECT_EQ(f.Caption(), u"a\r\nbA"); }},
      {"code beyond 16 bits", "Caption = #128512", [](auto& f) { EXPECT_EQ(f.Caption(), u"😀"); }},
      {"pieces joined across lines", "Caption = 'one ' +\n    'two' +\n    #33",
       [](auto& f) { EXPECT_EQ(f.Caption(), u"one two!"); }},
      {"empty string", "Caption = ''", [](auto& f) { EXPECT_EQ(f.Caption(), u""); }},
      {"character code", "PasswordChar = #0", [](auto& f) { EXPECT_EQ(f.PasswordChar(), u'\0'); }},
      {"boolean in any case", "Enabled = fALSE", [](auto& f) { EXPECT_FALSE(f.Enabled()); }},
      {"enum name in any case", "Kind = TKBOLD", [](auto& f) { EXPECT_EQ(f.Kind(), tkBold); }},
      {"empty set", "Options = [toTop]\n  Options = []", [](auto& f) { EXPECT_TRUE(f.Options().Empty()); }},
      {"set across lines", "Options = [toLeft,\n    toBottom]",
       [](auto& f) {
         EXPECT_EQ(f.Options(), (TSampleOptions{toLeft, toBottom}));
       }},
      {"colour name", "Color = clRed", [](auto& f) { EXPECT_EQ(f.Color(), 0xFF); }},
      {"comments", "// Left = 9\n  Left = 4 // trailing", [](auto& f) { EXPECT_EQ(f.Left(), 4); }},
      {"property name in any case", "font.HEIGHT = 7", [](auto& f) { EXPECT_EQ(f.Font()->Height(), 7); }},
      {"reference to nothing", "Buddy = nil", [](auto& f) { EXPECT_EQ(f.Buddy(), nullptr); }},
      {"later value wins", "Left = 1\n  Left = 2", [](auto& f) { EXPECT_EQ(f.Left(), 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each row keeps a value set by one row from passing the check of the next.
    TSampleForm form(nullptr);
    // Behind a UTF-8 byte order mark, which the reader skips.
    std::string text = "\xEF\xBB\xBFobject FmMain: TSampleForm\n  " + c.lines + "\nend\n";
    // On failure the assertion prints the reader's message and stops before the check looks at a
    // half-read form.
    ASSERT_EQ(ReadError(text, form), "");
    c.check(form);
  }
}

// Names are optional: an object without one is still created and owned by the root, reachable by
// index and not through a field.
TEST_F(FormReader, ReadsUnnamedObjects) {
  TSampleForm form(nullptr);
  ASSERT_EQ(ReadError("object TSampleForm\n  object TSampleBox\n    Left = 3\n  end\nend", form), "");
  EXPECT_EQ(form.Name(), u"");
  ASSERT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(static_cast<TSampleBox*>(form.Components(0))->Left(), 3);
}

// Everything after line 5 is inside pnl, after lbTitle and pnl were
// created and stored in the form's fields, so each failure has something
// to undo.
std::string InPanel(std::string_view Lines) {
  return "object FmMain: TSampleForm\n"
         "  object lbTitle: TSampleBox\n"
         "    Caption = 'made'\n"
         "  end\n"
         "  object pnl: TSampleBox\n" +
         std::string(Lines) +
         "\n"
         "  end\n"
         "end\n";
}

std::string Nested(int Levels) {
  std::string text = "object FmMain: TSampleForm\n";
  for (int i = 1; i < Levels; ++i) text += "object TSampleBox\n";
  for (int i = 0; i < Levels; ++i) text += "end\n";
  return text;
}

TEST_F(FormReader, FailsOnMalformedTextNamingTheLineAndUndoesEverything) {
  struct Case {
    const char* name;
    std::string text;
    // Messages quote text as UTF-8. A character of several bytes is shown whole, a byte that is
    // not valid UTF-8 becomes U+FFFD, and a control character is given by its code, such as #1.
    const char* error;
  } cases[] = {
      {"empty text", "", "test.txt line 1: expected 'object' but found the end of the text"},
      {"top class differs from the root", "object FmMain: TSampleBox\nend",
       "test.txt line 1: object class 'TSampleBox' does not match the root's class 'TSampleForm'"},
      {"unknown class", InPanel("    object x: TNope\n    end"), "test.txt line 6: unknown class 'TNope'"},
      {"class that is no component", InPanel("    object x: TSampleFont\n    end"),
       "test.txt line 6: class 'TSampleFont' cannot be created from a form"},
      {"unknown property", InPanel("    Nope = 1"),
       "test.txt line 6: unknown property 'Nope' (TSampleBox has no 'Nope')"},
      {"unknown sub-property", InPanel("    Font.Size = 1"),
       "test.txt line 6: unknown property 'Font.Size' (TSampleFont has no 'Size')"},
      {"dotted path through a plain value", InPanel("    Caption.Size = 1"),
       "test.txt line 6: unknown property 'Caption.Size' ('Caption' has no properties)"},
      {"object property given a value", InPanel("    Font = 1"),
       "test.txt line 6: property 'Font' is an object; set its properties instead, as in 'Font.Name = ...'"},
      {"unknown handler", InPanel("    OnClick = NoSuchClick"),
       "test.txt line 6: OnClick: method 'NoSuchClick' not found in TSampleForm"},
      {"handler of another signature", InPanel("    OnClick = FormKey"),
       "test.txt line 6: OnClick: method 'FormKey' has the wrong parameters for this event"},
      {"unknown enum name", InPanel("    Kind = tkNope"), "test.txt line 6: Kind: unknown value 'tkNope'"},
      {"unknown colour name", InPanel("    Color = clNope"),
       "test.txt line 6: Color: unknown value 'clNope'"},
      {"unknown set element", InPanel("    Options = [toLeft, toNope]"),
       "test.txt line 6: Options: unknown value 'toNope'"},
      {"string for a number", InPanel("    Left = 'x'"), "test.txt line 6: Left: expected a number"},
      {"number for a string", InPanel("    Caption = 5"), "test.txt line 6: Caption: expected a string"},
      {"two characters for one", InPanel("    PasswordChar = 'ab'"),
       "test.txt line 6: PasswordChar: expected one character"},
      {"number for a set", InPanel("    Options = 1"),
       "test.txt line 6: Options: expected a set in brackets"},
      {"number too large for the property", InPanel("    Opacity = 256"),
       "test.txt line 6: Opacity: number 256 out of range 0..255"},
      {"number too large for any property", InPanel("    Left = -9223372036854775809"),
       "test.txt line 6: number -9223372036854775809 out of range"},
      {"malformed number", InPanel("    Left = 12px"), "test.txt line 6: invalid number '12px'"},
      {"sign without a number", InPanel("    Left = -x"),
       "test.txt line 6: expected a number after the sign but found 'x'"},
      {"unterminated string", InPanel("    Caption = 'abc\n    Left = 1"),
       "test.txt line 6: unterminated string"},
      {"character code too large", InPanel("    Caption = #1114112"),
       "test.txt line 6: character code out of range (at most #1114111)"},
      {"'#' without a code", InPanel("    Caption = #x"),
       "test.txt line 6: expected a character code after '#'"},
      {"'+' without a string", InPanel("    Caption = 'a' +\n    Left = 1"),
       "test.txt line 7: expected a string after '+' but found 'Left'"},
      {"unexpected character", InPanel("    Caption = \xE2\x80\x9Cx\xE2\x80\x9D"),
       "test.txt line 6: unexpected character '\xE2\x80\x9C'"},
      {"unexpected byte", InPanel("    Caption = \xFFxyz"),
       "test.txt line 6: unexpected character '\xEF\xBF\xBD'"},
      {"unexpected control character", InPanel("    Left = \x01"),
       "test.txt line 6: unexpected character '#1'"},
      {"missing '='", InPanel("    Left 1"), "test.txt line 6: expected '=' but found '1'"},
      {"missing value", InPanel("    Left =\n  end"), "test.txt line 7: expected a value but found 'end'"},
      {"set element that is not a name", InPanel("    Options = [1]"),
       "test.txt line 6: expected a set element but found '1'"},
      {"unclosed set", InPanel("    Options = [toLeft toTop]"),
       "test.txt line 6: expected ',' or ']' in a set but found 'toTop'"},
      {"property after a child", InPanel("    object x: TSampleBox\n    end\n    Left = 1"),
       "test.txt line 8: property 'Left' after a child object; properties come first"},
      {"missing 'end' of a child", "object FmMain: TSampleForm\n  object lbTitle: TSampleBox\n    Left = 1\n",
       "test.txt line 2: 'object lbTitle: TSampleBox' has no matching 'end'"},
      {"missing 'end' of the top", "object FmMain: TSampleForm\n  object lbTitle: TSampleBox\n  end\n",
       "test.txt line 1: 'object FmMain: TSampleForm' has no matching 'end'"},
      {"text after the final 'end'", InPanel("") + "object x: TSampleForm\nend\n",
       "test.txt line 9: unexpected 'object' after the final 'end'"},
      {"duplicate component name", InPanel("    object LBTITLE: TSampleBox\n    end"),
       "test.txt line 6: A component named LBTITLE already exists"},
      {"child of a component that holds none",
       "object FmMain: TSampleForm\n"
       "  object pnl: TSampleBox\n"
       "  end\n"
       "  object t: TComponent\n"
       "    object x: TSampleBox\n"
       "    end\n"
       "  end\n"
       "end",
       "test.txt line 5: 'x: TSampleBox' cannot be placed inside 't: TComponent'"},
      {"component without a parent inside another", InPanel("    object t: TComponent\n    end"),
       "test.txt line 6: 't: TComponent' cannot be placed inside 'pnl: TSampleBox'"},
      {"field of another class", InPanel("    object WrongType: TSampleBox\n    end"),
       "test.txt line 6: field 'WrongType' of TSampleForm cannot hold a TSampleBox"},
      {"reference to no component", InPanel("    Buddy = nobody"),
       "test.txt line 6: Buddy: component 'nobody' not found or of the wrong class"},
      {"missing picture", InPanel("    Picture.Data = 'gone.pic'"),
       "test.txt line 6: Picture.Data: Resource 'gone.pic' not found"},
      {"corrupt picture", InPanel("    Picture.Data = 'corrupt.pic'"),
       "test.txt line 6: Picture.Data: 'corrupt.pic' is not a picture"},
      {"error in Loaded", InPanel("    object x: TSampleBox\n      FailInLoaded = True\n    end"),
       "test.txt line 6: refused to load"},
      {"too deeply nested", Nested(kMaxFormDepth + 1),
       "test.txt line 65: objects nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The form lives outside ReadError, so its state after the failure can be examined here.
    TSampleForm form(nullptr);
    EXPECT_EQ(ReadError(c.text, form), c.error);
    // In the InPanel rows lbTitle and pnl existed when the error came, so a count of 0 means the
    // reader destroyed what it had made.
    EXPECT_EQ(form.ComponentCount(), 0);
    // The fields have to be reset as well, or they would point at destroyed components.
    EXPECT_EQ(form.lbTitle, nullptr);
    EXPECT_EQ(form.pnl, nullptr);
    EXPECT_EQ(form.WrongType, nullptr);
    // The root outlives the failed read, so it must not be left in the loading or reading state.
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(form.ComponentState().Contains(csReading));
  }
}

// The limit itself is allowed. The root counts as one level and owns all the others, so 64 levels
// give 63 components.
TEST_F(FormReader, ReadsNestingUpToTheLimit) {
  TSampleForm form(nullptr);
  ASSERT_EQ(ReadError(Nested(kMaxFormDepth), form), "");
  EXPECT_EQ(form.ComponentCount(), kMaxFormDepth - 1);
}

TEST_F(FormReader, TakesTheTextFromTheResourceStore) {
  // Static, so that the bytes handed over by raw pointer below stay valid after this test returns.
  static const std::string kText = "object FmMain: TSampleForm\n  Caption = 'stored'\nend\n";
  // The size comes from the string and leaves out the terminating zero, so the reader is given the
  // form text alone.
  RegisterResource(u"FmMain.form", reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size());
  TSampleForm form(nullptr);
  ReadComponentRes(u"FmMain.form", &form);
  EXPECT_EQ(form.Caption(), u"stored");

  TSampleForm other(nullptr);
  try {
    ReadComponentRes(u"Missing.form", &other);
    // Reached only when the call above did not throw; without it a missing resource that went
    // unnoticed would pass.
    FAIL() << "no error";
  } catch (const Exception& e) {
    // No file name or line comes before this message, because the lookup fails before there is any
    // text to read.
    EXPECT_EQ(e.Message(), u"Resource 'Missing.form' not found");
  }
}

}  // namespace
