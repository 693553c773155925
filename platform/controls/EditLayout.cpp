#include "controls/EditLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Utf16.h"
#include "graphics/FontResolver.h"

namespace {

using TAttrListPtr = std::unique_ptr<PangoAttrList, TFreeWith<PangoAttrList, pango_attr_list_unref>>;
using TLayoutIterPtr = std::unique_ptr<PangoLayoutIter, TFreeWith<PangoLayoutIter, pango_layout_iter_free>>;

Integer LengthOf(const String& S) { return static_cast<Integer>(S.size()); }

// The position after the character at I (a pair is one).
Integer After(const String& S, Integer I) { return I + (StartsPair(S, static_cast<std::size_t>(I)) ? 2 : 1); }

// Control characters have no glyph of their own; they show as spaces.
Char ShownChar(Char C) { return C < 0x20 || C == 0x7F ? u' ' : C; }

String Shown(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (Char c : Text) out += ShownChar(c);
  return out;
}

PangoAttribute* Ranged(PangoAttribute* Attribute, int Start, int End) {
  Attribute->start_index = static_cast<guint>(Start);
  Attribute->end_index = static_cast<guint>(End);
  return Attribute;
}

guint16 Channel(Byte Value) { return static_cast<guint16>(Value * 257); }

// The one line as Pango lays it out with the font; Attributes (may be
// null) colour and underline parts of it without moving anything.
TGObjectPtr<PangoLayout> MakeLayout(PangoContext* Context, const std::string& Utf8, HFONT Font,
                                    PangoAttrList* Attributes) {
  TGObjectPtr<PangoLayout> layout(pango_layout_new(Context));
  pango_layout_set_font_description(layout.get(), Font->Description);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_text(layout.get(), Utf8.data(), static_cast<int>(Utf8.size()));
  if (Attributes) pango_layout_set_attributes(layout.get(), Attributes);
  return layout;
}

}  // namespace

// What is drawn, with the UTF-8 offset and the x of every UTF-16 position
// in it.
struct TEditLayout::TLine {
  String Text;
  std::string Utf8;
  std::vector<int> Bytes;
  std::vector<Integer> X;
  Integer Height = 0;
  Integer PreeditStart = 0;
};

TEditLayout::TEditLayout(const TEditText& Text, TFont* Font) : FText(Text), FFont(Font) {}

TEditLayout::~TEditLayout() = default;

void TEditLayout::TextChanged() { FLine.reset(); }

void TEditLayout::SelectionChanged() {
  if (!FPreedit.empty()) TextChanged();
}

void TEditLayout::SetPasswordChar(Char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  TextChanged();
}

void TEditLayout::SetPreedit(const String& Text, Integer Cursor) {
  FPreedit = Text;
  FPreeditCursor = std::clamp(Cursor, 0, LengthOf(FPreedit));
  if (FPreeditCursor > 0 && StartsPair(FPreedit, static_cast<std::size_t>(FPreeditCursor - 1))) --FPreeditCursor;
  TextChanged();
}

const TEditLayout::TLine& TEditLayout::Line() const {
  if (FLine) return *FLine;
  auto line = std::make_unique<TLine>();
  line->PreeditStart = FText.SelStart();
  if (FPasswordChar) {
    Integer count = 0;
    for (Integer i = 0; i < FText.Length(); i = FText.CharRight(i)) ++count;
    line->Text.assign(static_cast<std::size_t>(count), FPasswordChar);
  } else {
    line->Text = Shown(FText.Text());
    if (!FPreedit.empty()) {
      line->Text.replace(static_cast<std::size_t>(FText.SelStart()), static_cast<std::size_t>(FText.SelLength()),
                         Shown(FPreedit));
    }
  }

  // UTF-8 for Pango; a lone surrogate becomes U+FFFD, as ToUtf8 has it.
  const String& s = line->Text;
  const Integer n = LengthOf(s);
  line->Bytes.assign(static_cast<std::size_t>(n) + 1, 0);
  for (Integer i = 0; i < n; i = After(s, i)) {
    line->Bytes[i] = static_cast<int>(line->Utf8.size());
    if (After(s, i) == i + 2) line->Bytes[i + 1] = line->Bytes[i];
    line->Utf8 += ToUtf8(std::u16string_view(s).substr(static_cast<std::size_t>(i),
                                                        static_cast<std::size_t>(After(s, i) - i)));
  }
  line->Bytes[n] = static_cast<int>(line->Utf8.size());

  TGObjectPtr<PangoLayout> layout = MakeLayout(TextContext(nullptr), line->Utf8, FFont->Handle(), nullptr);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  line->Height = logical.height;
  // One walk over the characters gives the left edge of each.
  line->X.assign(static_cast<std::size_t>(n) + 1, logical.width);
  TLayoutIterPtr iter(pango_layout_get_iter(layout.get()));
  Integer i = 0;
  do {
    int byte = pango_layout_iter_get_index(iter.get());
    if (byte >= static_cast<int>(line->Utf8.size())) break;
    PangoRectangle extents;
    pango_layout_iter_get_char_extents(iter.get(), &extents);
    while (i < n && line->Bytes[i] <= byte) line->X[i++] = PANGO_PIXELS(extents.x);
  } while (pango_layout_iter_next_char(iter.get()));
  FLine = std::move(line);
  return *FLine;
}

Integer TEditLayout::ShownIndex(Integer TextIndex) const {
  if (FPasswordChar) {
    Integer count = 0;
    for (Integer i = 0; i < TextIndex; i = FText.CharRight(i)) ++count;
    return count;
  }
  if (FPreedit.empty() || TextIndex <= FText.SelStart()) return TextIndex;
  if (TextIndex < FText.SelEnd()) return FText.SelStart();
  return TextIndex - FText.SelLength() + LengthOf(FPreedit);
}

Integer TEditLayout::TextIndex(Integer ShownIndex) const {
  if (FPasswordChar) {
    Integer i = 0;
    for (Integer k = 0; k < ShownIndex && i < FText.Length(); ++k) i = FText.CharRight(i);
    return i;
  }
  if (FPreedit.empty() || ShownIndex <= FText.SelStart()) return ShownIndex;
  if (ShownIndex < FText.SelStart() + LengthOf(FPreedit)) return FText.SelStart();
  return ShownIndex - LengthOf(FPreedit) + FText.SelLength();
}

Integer TEditLayout::ShownCaret() const {
  if (ShowsPreedit()) return Line().PreeditStart + FPreeditCursor;
  return ShownIndex(FText.Caret());
}

Integer TEditLayout::Top(const TRect& Area) const {
  return Area.Top + std::max(0, (Area.Height() - Line().Height) / 2);
}

Integer TEditLayout::Indent(const TRect& Area) const {
  return FRightAligned ? std::max(0, Area.Width() - 1 - Line().X.back()) : 0;
}

TPoint TEditLayout::Origin(const TRect& Area) const { return {Area.Left + Indent(Area) - FScrollX, Top(Area)}; }

TRect TEditLayout::CaretRect(const TRect& Area) const {
  const TPoint origin = Origin(Area);
  const Integer x = origin.X + Line().X[ShownCaret()];
  return Rect(x, origin.Y, x + 1, std::min(Area.Bottom, origin.Y + Line().Height));
}

TRect TEditLayout::SelectionRect(const TRect& Area) const {
  const TLine& line = Line();
  const TPoint origin = Origin(Area);
  return Rect(origin.X + line.X[ShownIndex(FText.SelStart())], origin.Y,
              origin.X + line.X[ShownIndex(FText.SelEnd())], origin.Y + line.Height);
}

Integer TEditLayout::IndexAt(const TRect& Area, Integer X, bool Nearest) const {
  const TLine& line = Line();
  const Integer x = X - Origin(Area).X;
  const Integer n = LengthOf(line.Text);
  Integer best = 0;
  for (Integer i = 0; i <= n; i = i < n ? After(line.Text, i) : n + 1) {
    if (Nearest) {
      if (std::abs(line.X[i] - x) < std::abs(line.X[best] - x)) best = i;
    } else if (i < n && line.X[i] <= x) {
      best = i;
    }
  }
  return TextIndex(best);
}

void TEditLayout::ScrollToCaret(const TRect& Area) {
  const TLine& line = Line();
  const Integer width = std::max(1, Area.Width());
  const Integer caret = line.X[ShownCaret()];
  if (caret - FScrollX > width - 1) FScrollX = caret - (width - 1);
  if (caret < FScrollX) FScrollX = caret;
  // The caret after the last character takes one pixel.
  FScrollX = std::clamp(FScrollX, 0, std::max(0, line.X.back() + 1 - width));
}

TGObjectPtr<PangoLayout> TEditLayout::Build(cairo_t* Cairo, std::optional<COLORREF> SelectedText) const {
  const TLine& line = Line();
  HFONT font = FFont->Handle();
  TAttrListPtr attrs(pango_attr_list_new());
  if (font->Underline) pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font->StrikeOut) pango_attr_list_insert(attrs.get(), pango_attr_strikethrough_new(TRUE));
  if (SelectedText) {
    const COLORREF c = *SelectedText;
    pango_attr_list_insert(
        attrs.get(),
        Ranged(pango_attr_foreground_new(Channel(GetRValue(c)), Channel(GetGValue(c)), Channel(GetBValue(c))),
               line.Bytes[ShownIndex(FText.SelStart())], line.Bytes[ShownIndex(FText.SelEnd())]));
  }
  if (ShowsPreedit()) {
    pango_attr_list_insert(attrs.get(),
                           Ranged(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), line.Bytes[line.PreeditStart],
                                  line.Bytes[line.PreeditStart + LengthOf(FPreedit)]));
  }
  return MakeLayout(TextContext(Cairo), line.Utf8, font, attrs.get());
}
