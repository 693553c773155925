/*
 * Checks that an edit box's layout, which handles a long line in pieces, gives the same caret
 * positions and pixels as one Pango layout of the whole line. The whole-line layout is built here
 * independently and serves as the reference. The tests compare positions for several kinds of
 * text, then after a chain of edits, and last the drawn image with part of the line selected. The
 * layout under test does not watch its text: the tests call TextChanged after changing it and
 * before asking for positions.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/EditLayout.h"
#include "controls/EditText.h"
#include "core/Utf16.h"
#include "graphics/FontResolver.h"
#include "graphics/Graphics.h"

namespace {

// Wide enough for the longest line here, so nothing scrolls.
const TRect kArea = Rect(0, 0, 1 << 20, 24);

String Repeat(const String& Part, int Times) {
  String out;
  for (int i = 0; i < Times; ++i) out += Part;
  return out;
}

// The line laid out whole, as one Pango layout: the x of every UTF-16
// position and the height.
struct TWholeLine {
  // Holds one entry more than the text has units; the last is the position after the final
  // character.
  std::vector<Integer> X;
  Integer Height = 0;
};

// Builds the reference by laying out the UTF-8 form of the text and mapping Pango's byte indexes
// back to UTF-16 positions.
TWholeLine LayOutWhole(const String& Text, TFont& Font) {
  std::string utf8;
  std::vector<int> bytes;
  // Records for each UTF-16 unit the byte where its character starts. Both halves of a pair get
  // the same byte: an "a" followed by an emoji gives 0, 1, 1, with 5 bytes in all. The i++ in the
  // pair branch steps over the second half.
  for (std::size_t i = 0; i < Text.size(); ++i) {
    bytes.push_back(static_cast<int>(utf8.size()));
    if (StartsPair(Text, i)) {
      bytes.push_back(static_cast<int>(utf8.size()));
      utf8 += ToUtf8(std::u16string_view(Text).substr(i++, 2));
    } else {
      utf8 += ToUtf8(std::u16string_view(Text).substr(i, 1));
    }
  }
  TGObjectPtr<PangoLayout> layout(pango_layout_new(TextContext(nullptr)));
  pango_layout_set_font_description(layout.get(), Font.Handle()->Description);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  TWholeLine whole;
  whole.Height = logical.height;
  // Everything starts out at the line's full width, and the loop below overwrites the units it
  // reaches. The position after the last character is never overwritten, because the loop stops at
  // the size of the text.
  whole.X.assign(Text.size() + 1, logical.width);
  std::unique_ptr<PangoLayoutIter, TFreeWith<PangoLayoutIter, pango_layout_iter_free>> iter(
      pango_layout_get_iter(layout.get()));
  std::size_t i = 0;
  do {
    const int byte = pango_layout_iter_get_index(iter.get());
    // An index at the end of the bytes belongs to no character.
    if (byte >= static_cast<int>(utf8.size())) break;
    PangoRectangle extents;
    pango_layout_iter_get_char_extents(iter.get(), &extents);
    while (i < Text.size() && bytes[i] <= byte) whole.X[i++] = PANGO_PIXELS(extents.x);
  } while (pango_layout_iter_next_char(iter.get()));
  return whole;
}

class EditLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    Font.SetName(u"宋体");
    Font.SetHeight(-16);
  }

  // Every position of the layout's line where the whole line has it.
  void ExpectAsWhole(TEditText& Text, TEditLayout& Layout, const std::string& What) {
    // Walks an empty selection through the text and compares the caret's rectangle with the
    // reference. The area starts at 0 and is too wide to scroll, so the caret's x can be compared
    // with the layout's x directly. A failed ASSERT leaves only this helper; the calling test goes
    // on with its next case.
    const String text = Text.Text();
    const TWholeLine whole = LayOutWhole(text, Font);
    const Integer caret = Text.Caret();
    for (Integer i = 0; i <= Text.Length(); ++i) {
      // Position i lies between the two halves of a pair, where no caret can stand.
      if (i > 0 && StartsPair(text, static_cast<std::size_t>(i - 1))) continue;
      Text.Select(i, i);
      const TRect r = Layout.CaretRect(kArea);
      ASSERT_EQ(r.Left, whole.X[static_cast<std::size_t>(i)]) << What << ", position " << i;
      // The caret is no taller than the area, so a line higher than 24 pixels is expected as 24.
      ASSERT_EQ(r.Height(), std::min(whole.Height, kArea.Height())) << What;
    }
    // The walk moved the caret, so it goes back to where the caller had it.
    Text.Select(caret, caret);
  }

  TFont Font;
};

// Long lines of the kinds a name box gets: words, CJK runs with digits and
// punctuation after them, marks, pairs, and right-to-left text (which is
// laid out whole).
TEST_F(EditLayoutTest, PositionsInALongLineAreWhereTheWholeLineHasThem) {
  const struct {
    const char* What;
    String Text;
  } cases[] = {
      {"words", Repeat(u"the quick brown fox, jumps over 12 lazy dogs; ", 12)},
      {"CJK with digits and punctuation", Repeat(u"增强版 42，名字 查询 abc 中文字符串 (x) ", 20)},
      {"a CJK run without spaces", Repeat(u"中文字符串查询增强版名字测试", 30)},
      {"marks and pairs", Repeat(u"cafe\u0301 na\u0308ive 😀 smile 𠀋 ", 25)},
      {"right to left", Repeat(u"abc שלום עולם def ", 20)},
  };
  for (const auto& c : cases) {
    // A new text and layout for each case, so no pieces are left over from the line before.
    TEditText text;
    TEditLayout layout(text, &Font);
    text.SetText(c.Text);
    layout.TextChanged();
    ExpectAsWhole(text, layout, c.What);
  }
}

// Each edit lays out again only what it touched; the line must stay as a
// fresh layout of the whole text would have it.
TEST_F(EditLayoutTest, EditsToALongLineKeepItAsIfLaidOutAfresh) {
  TEditText text;
  TEditLayout layout(text, &Font);
  text.SetText(Repeat(u"name 增强版 lookup_42, more text; ", 20));
  layout.TextChanged();
  // The starting text is 20 times 31 units, 620 in all, which puts middle at 310. The edits build
  // on one another, but the offsets in the table are worked out once, from this first text.
  const Integer middle = text.Length() / 2;
  const struct {
    const char* What;
    Integer From, To;
    String With;
  } edits[] = {
      {"a letter typed in a word", middle, middle, u"x"},
      {"a space typed, parting a word", middle, middle, u" "},
      {"that space deleted, joining it again", middle, middle + 1, u""},
      {"CJK pasted between words", 5, 5, u"中文字符串 "},
      {"a word typed at the start", 0, 0, u"Start "},
      {"text typed at the end", text.Length(), text.Length(), u" end"},
      {"a long stretch replaced", 40, 400, u"short"},
      {"right-to-left text pasted", 10, 10, u"שלום "},
      {"that text deleted", 10, 15, u""},
      {"all but a little deleted", 30, text.Length(), u""},
  };
  for (const auto& e : edits) {
    // Clamping keeps the offsets valid once the text has shrunk. By the last edit it is 282 units
    // long, so a To of 620 becomes 282 and the first 30 units remain.
    const Integer to = std::min(e.To, text.Length());
    text.Select(std::min(e.From, to), to);
    text.SetSelText(e.With);
    layout.TextChanged();
    ExpectAsWhole(text, layout, e.What);
  }
  // Typing and its undo, and edits that come faster than the line is laid out.
  text.SetText(Repeat(u"name 增强版 lookup_42, more text; ", 20));
  layout.TextChanged();
  ExpectAsWhole(text, layout, "the text set again");
  // The text was just set to the same 620 units again, so middle is still inside it.
  text.MoveCaret(middle, false);
  text.Type(u"ab");
  layout.TextChanged();
  ExpectAsWhole(text, layout, "letters typed");
  text.Undo();
  layout.TextChanged();
  ExpectAsWhole(text, layout, "the typing undone");
  text.MoveCaret(7, false);
  text.Type(u"x ");
  text.MoveCaret(200, false);
  text.DeleteTo(203);
  // One call has to cover both edits, the typing at 7 and the deletion at 200, with untouched text
  // between them.
  layout.TextChanged();
  ExpectAsWhole(text, layout, "two edits in different places between layouts");
}

// Drawn in pieces, with part of it selected, the line's pixels are those of
// the line drawn whole.
TEST_F(EditLayoutTest, ALongLineDrawnInPiecesLooksAsDrawnWhole) {
  const String line = Repeat(u"lookup 增强版 42, name; ", 20);
  TEditText text;
  TEditLayout layout(text, &Font);
  text.SetText(line);
  layout.TextChanged();
  text.Select(30, 52);
  const TRect area = Rect(0, 0, 400, 24);
  // Settles the scroll position before either drawing, since both take the line's origin from the
  // layout.
  layout.ScrollToCaret(area);

  // Draws the line on a new white surface, either through the layout under test or as one Pango
  // layout, with the same font, area and selection colour.
  auto draw = [&](bool Whole) {
    TSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.Width(), area.Height()));
    TCairoPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    if (!Whole) {
      layout.Draw(cr.get(), area, RGB(255, 0, 0));
      return surface;
    }
    // The whole line, with the selection's colour over the same units.
    const std::string utf8 = ToUtf8(line);
    // Pango attributes count UTF-8 bytes, the selection counts UTF-16 units. One repeat is 21
    // units but 27 bytes, so units 30 to 52 become bytes 40 to 70.
    const auto bytesTo = [&](Integer I) { return static_cast<guint>(ToUtf8(line.substr(0, I)).size()); };
    TGObjectPtr<PangoLayout> whole(pango_layout_new(TextContext(cr.get())));
    pango_layout_set_font_description(whole.get(), Font.Handle()->Description);
    pango_layout_set_single_paragraph_mode(whole.get(), TRUE);
    pango_layout_set_text(whole.get(), utf8.data(), static_cast<int>(utf8.size()));
    TAttrListPtr attrs(pango_attr_list_new());
    PangoAttribute* red = pango_attr_foreground_new(65535, 0, 0);
    red->start_index = bytesTo(30);
    red->end_index = bytesTo(52);
    // The list takes ownership of the attribute, so it is not freed here.
    pango_attr_list_insert(attrs.get(), red);
    pango_layout_set_attributes(whole.get(), attrs.get());
    // Starting from the layout's own origin scrolls the whole line by the same amount as the
    // pieces.
    const TPoint origin = layout.Origin(area);
    cairo_move_to(cr.get(), origin.X, origin.Y);
    pango_cairo_show_layout(cr.get(), whole.get());
    return surface;
  };
  TSurfacePtr pieces = draw(false), whole = draw(true);
  // Cairo requires a flush before the pixel data of a surface is read directly.
  cairo_surface_flush(pieces.get());
  cairo_surface_flush(whole.get());
  const int stride = cairo_image_surface_get_stride(pieces.get());
  int differ = 0;
  for (int y = 0; y < area.Height(); ++y) {
    // Adds one for a row with any difference, however many pixels it has, so the count shows how
    // much of the height is affected.
    differ += std::memcmp(cairo_image_surface_get_data(pieces.get()) + y * stride,
                          cairo_image_surface_get_data(whole.get()) + y * stride, stride) != 0;
  }
  EXPECT_EQ(differ, 0) << "rows that differ";
}

}  // namespace
