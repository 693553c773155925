#include "controls/EditLayout.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "controls/Gapped.h"
#include "core/TextDiff.h"
#include "core/Utf16.h"
#include "graphics/FontResolver.h"

namespace {

// Shorter lines are laid out whole, as one piece.
constexpr Integer kPiecedFrom = 256;
// Laid-out pieces kept for drawing, at most (a box shows a few dozen).
constexpr std::size_t kDrawnAtMost = 256;
// A line that shows something other than the text as it is.
constexpr std::uint64_t kNotPlain = ~std::uint64_t{0};

Integer LengthOf(const String& S) { return static_cast<Integer>(S.size()); }

// Control characters have no glyph of their own; they show as spaces.
Char ShownChar(Char C) { return C < 0x20 || C == 0x7F ? u' ' : C; }

// Into Out, whose storage is used again.
void Shown(std::u16string_view Text, String& Out) {
  Out.resize(Text.size());
  Char* to = Out.data();
  for (std::size_t i = 0; i < Text.size(); ++i) to[i] = ShownChar(Text[i]);
}

// Right-to-left characters, and the marks that set a direction, reorder
// the line as a whole, so such a line is never cut into pieces.
bool ReordersLine(std::u16string_view S) {
  bool any = false;
  for (Char c : S) {
    any |= (c >= 0x0590 && c < 0x0900) | (c >= 0xFB1D && c < 0xFE00) | (c >= 0xFE70 && c < 0xFF00) |
           (c >= 0x200E && c <= 0x200F) | (c >= 0x202A && c <= 0x202E) | (c >= 0x2066 && c <= 0x2069) |
           (c >= 0xD802 && c <= 0xD803) | (c >= 0xD83A && c <= 0xD83B);
  }
  return any;
}

bool IsIdeograph(Char C) {
  return (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0x3400 && C <= 0x4DBF) || (C >= 0x3041 && C <= 0x3096) ||
         (C >= 0x30A1 && C <= 0x30FA) || (C >= 0xAC00 && C <= 0xD7A3);
}

// A character of a script of its own: punctuation and digits after it
// take its script, in a piece as in the whole line.
bool HasOwnScript(Char C) {
  if (IsSurrogate(C)) return false;
  const GUnicodeScript script = g_unichar_get_script(C);
  return script != G_UNICODE_SCRIPT_COMMON && script != G_UNICODE_SCRIPT_INHERITED &&
         script != G_UNICODE_SCRIPT_UNKNOWN;
}

// Where a piece may begin: at a word of a script of its own after a space,
// or inside a run of ideographs (which has no spaces) at about one place
// in eight. It depends on the two characters around B alone, so an edit
// moves no piece boundary away from where it edits.
bool CutBefore(const String& S, Integer B) {
  const Char before = S[static_cast<std::size_t>(B - 1)], at = S[static_cast<std::size_t>(B)];
  if (before == u' ') return HasOwnScript(at);
  return IsIdeograph(before) && IsIdeograph(at) && ((before * 31u + at) & 7u) == 0;
}

// Pango units to pixels, rounded, and rounded up.
Integer Pixels(Int64 Units) { return static_cast<Integer>((Units + PANGO_SCALE / 2) >> 10); }
Integer PixelsUp(Int64 Units) { return static_cast<Integer>((Units + PANGO_SCALE - 1) >> 10); }

PangoAttribute* Ranged(PangoAttribute* Attribute, int Start, int End) {
  Attribute->start_index = static_cast<guint>(Start);
  Attribute->end_index = static_cast<guint>(End);
  return Attribute;
}

// Laid-out pieces by their text, looked up by a view of the line.
struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view S) const { return std::hash<std::u16string_view>{}(S); }
};
// A piece laid out for drawing, and where its baseline lies in it.
struct TDrawnPiece {
  TGObjectPtr<PangoLayout> Layout;
  int Baseline = 0;
};
TDrawnPiece Drawable(TGObjectPtr<PangoLayout>&& Layout) {
  const int baseline = pango_layout_get_baseline(Layout.get());
  return {std::move(Layout), baseline};
}
using TLayoutsByText = std::unordered_map<String, TDrawnPiece, TTextHash, std::equal_to<>>;

guint16 Channel(Byte Value) { return static_cast<guint16>(Value * 257); }

// One line as Pango lays it out with the font; Attributes (may be null)
// colour and underline parts of it without moving anything.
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

// What is drawn, in pieces, with the x of every UTF-16 position in it, and
// what it was laid out with.
struct TEditLayout::TLine {
  struct TPiece {
    Integer Length = 0;
    int Width = 0;
    // Above and below the baseline, of the runs in the piece.
    int Ascent = 0;
    int Descent = 0;
  };
  // Pieces and their positions, as laid out together.
  struct TPart {
    std::vector<TPiece> Pieces;
    std::vector<int> X;
    // The part's layout, when it is one piece.
    TGObjectPtr<PangoLayout> Layout;
    int Baseline = 0;
  };

  TGappedText Text;
  // The room the next shown text is made in: the one before's.
  String Spare;
  // Cut at words; else one piece (a short line, or one that reorders).
  bool Pieced = false;
  TGapped<TPiece> Pieces;
  // Pango units from the left edge of its piece to each position.
  TGapped<int> Xs;
  // Where each piece starts, in UTF-16 units and in Pango units, and after
  // them the line's end.
  TGapped<Integer, true> Starts;
  TGapped<Int64, true> Offsets;
  int Ascent = 0;
  int Descent = 0;
  Integer Height = 0;
  // Pango units from the line's start to where the last edit laid it out
  // again; 0 for a line laid out whole.
  Int64 EditedOffset = 0;
  Integer PreeditStart = 0;
  // The count of the text's changes that Text shows, when it shows the
  // text as it is (no composition, no password); else kNotPlain.
  std::uint64_t Changes = kNotPlain;
  TFontDescriptionPtr Font;
  TFontOptionsPtr Options;
  double Resolution = 0;
  // The pieces last drawn, by their text, and how they were underlined.
  TLayoutsByText Drawn;
  bool DrawnUnderline = false;
  bool DrawnStrikeOut = false;

  std::size_t Count() const { return Pieces.size(); }
  Integer Length() const { return static_cast<Integer>(Text.size()); }
  // The position after the character at I (a pair is one).
  Integer After(Integer I) const { return I + (StartsPair(Text, static_cast<std::size_t>(I)) ? 2 : 1); }
  // The piece holding the character at I (the last one for the end).
  std::size_t PieceAt(Integer I) const {
    const std::size_t after = Starts.UpperBound(Count(), I);
    return after > 0 ? after - 1 : 0;
  }
  // The piece under Pango x Units.
  std::size_t PieceUnder(Int64 Units) const {
    const std::size_t after = Offsets.UpperBound(Count(), Units);
    return after > 0 ? after - 1 : 0;
  }
  // The x of position I in pixels.
  Integer X(Integer I) const {
    if (I >= Length()) return PixelsUp(Offsets.back());
    return Pixels(Offsets[PieceAt(I)] + Xs[static_cast<std::size_t>(I)]);
  }
  TPart LayOut(Integer From, Integer To, HFONT Font) const;
  // Puts Part, laid out from From, in place of pieces [K0, K1), which
  // held the text up to OldTo.
  void Splice(std::size_t K0, std::size_t K1, Integer From, Integer OldTo, TPart&& Part);
  // Text, already changed, had Removed units at From before: lays out
  // again the pieces that held them.
  void Edited(Integer From, Integer Removed, Integer Inserted, HFONT Font);
  void Measure();
};

// Lays Text[From, To) out as one line and gives its pieces.
TEditLayout::TLine::TPart TEditLayout::TLine::LayOut(Integer From, Integer To, HFONT Font) const {
  const String part = Text.Part(static_cast<std::size_t>(From), static_cast<std::size_t>(To));
  const Integer n = To - From;
  const std::string utf8 = ToUtf8(part);
  const std::vector<int> bytes = Utf8Offsets(part);
  TGObjectPtr<PangoLayout> layout = MakeLayout(TextContext(nullptr), utf8, Font, nullptr);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);

  // One walk over the characters gives the left edge of each.
  TPart out;
  out.X.assign(static_cast<std::size_t>(n), logical.width);
  {
    TLayoutIterPtr iter(pango_layout_get_iter(layout.get()));
    Integer i = 0;
    do {
      const int byte = pango_layout_iter_get_index(iter.get());
      if (byte >= static_cast<int>(utf8.size())) break;
      PangoRectangle extents;
      pango_layout_iter_get_char_extents(iter.get(), &extents);
      while (i < n && bytes[static_cast<std::size_t>(i)] <= byte) out.X[static_cast<std::size_t>(i++)] = extents.x;
    } while (pango_layout_iter_next_char(iter.get()));
  }

  // Cut into pieces, each position measured from its piece's edge.
  std::vector<int> pieceBytes;
  Integer start = 0;
  for (Integer b = 1; b <= n; ++b) {
    if (b < n && !(Pieced && CutBefore(part, b))) continue;
    const int left = out.X[static_cast<std::size_t>(start)];
    TPiece piece;
    piece.Length = b - start;
    piece.Width = (b < n ? out.X[static_cast<std::size_t>(b)] : logical.width) - left;
    for (Integer i = start; i < b; ++i) out.X[static_cast<std::size_t>(i)] -= left;
    out.Pieces.push_back(piece);
    pieceBytes.push_back(bytes[static_cast<std::size_t>(start)]);
    start = b;
  }
  if (out.Pieces.size() <= 1) {
    // A line laid out as one piece is as high as the layout.
    const int baseline = pango_layout_get_baseline(layout.get());
    out.Pieces.resize(1);
    out.Pieces[0].Ascent = baseline - logical.y;
    out.Pieces[0].Descent = logical.y + logical.height - baseline;
    out.Layout = std::move(layout);
    out.Baseline = baseline;
    return out;
  }
  // Else as high as its runs reach above and below the baseline. A line
  // in pieces runs left to right, so runs and pieces come in one order.
  pieceBytes.push_back(bytes.back());
  TLayoutIterPtr iter(pango_layout_get_iter(layout.get()));
  std::size_t k = 0;
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get());
    if (!run) continue;
    PangoRectangle extents;
    pango_layout_iter_get_run_extents(iter.get(), nullptr, &extents);
    const int baseline = pango_layout_iter_get_baseline(iter.get());
    const int runFrom = run->item->offset, runTo = run->item->offset + run->item->length;
    while (k + 1 < pieceBytes.size() && pieceBytes[k + 1] <= runFrom) ++k;
    for (std::size_t j = k; j + 1 < pieceBytes.size() && pieceBytes[j] < runTo; ++j) {
      TPiece& piece = out.Pieces[j];
      piece.Ascent = std::max(piece.Ascent, baseline - extents.y);
      piece.Descent = std::max(piece.Descent, extents.y + extents.height - baseline);
    }
  } while (pango_layout_iter_next_run(iter.get()));
  return out;
}

void TEditLayout::TLine::Splice(std::size_t K0, std::size_t K1, Integer From, Integer OldTo, TPart&& Part) {
  Xs.Replace(static_cast<std::size_t>(From), static_cast<std::size_t>(OldTo), Part.X);
  // The pieces after the part move by as much as it grew.
  Integer length = 0;
  Int64 width = 0;
  // The line's height is measured again over all pieces only when a piece
  // that reached its top or bottom goes.
  bool lostEdge = false;
  for (std::size_t k = K0; k < K1; ++k) {
    length -= Pieces[k].Length;
    width -= Pieces[k].Width;
    lostEdge |= Pieces[k].Ascent >= Ascent || Pieces[k].Descent >= Descent;
  }
  std::vector<Integer> starts;
  std::vector<Int64> offsets;
  Integer start = Starts[K0];
  Int64 offset = Offsets[K0];
  for (const TPiece& piece : Part.Pieces) {
    starts.push_back(start);
    offsets.push_back(offset);
    start += piece.Length;
    offset += piece.Width;
    length += piece.Length;
    width += piece.Width;
  }
  Pieces.Replace(K0, K1, Part.Pieces);
  Starts.Replace(K0, K1, starts, Starts.back() + length);
  Offsets.Replace(K0, K1, offsets, Offsets.back() + width);
  const std::size_t after = K0 + Part.Pieces.size();
  if (lostEdge) {
    Measure();
    return;
  }
  for (std::size_t k = K0; k < after; ++k) {
    Ascent = std::max(Ascent, Pieces[k].Ascent);
    Descent = std::max(Descent, Pieces[k].Descent);
  }
  Height = PixelsUp(Int64{Ascent} + Descent);
}

void TEditLayout::TLine::Edited(Integer From, Integer Removed, Integer Inserted, HFONT Font) {
  const Integer delta = Inserted - Removed;
  const Integer oldEnd = From + Removed;
  // From the piece before the change to the first boundary after it: both
  // depend only on characters that stayed.
  const std::size_t k0 = From > 0 ? PieceAt(From - 1) : 0;
  const std::size_t k1 = Starts.UpperBound(Count(), oldEnd);
  const Integer from = Starts[k0];
  const Integer to = k1 < Count() ? Starts[k1] + delta : Length();
  TPart part = LayOut(from, to, Font);
  EditedOffset = Offsets[k0];
  // A piece laid out alone is drawn as it was measured (while few wait to
  // be drawn: edits may come faster than paints).
  if (part.Layout && !Font->Underline && !Font->StrikeOut && Drawn.size() < kDrawnAtMost) {
    Drawn.emplace(Text.Part(static_cast<std::size_t>(from), static_cast<std::size_t>(to)),
                  TDrawnPiece{std::move(part.Layout), part.Baseline});
  }
  Splice(k0, k1, from, to - delta, std::move(part));
}

void TEditLayout::TLine::Measure() {
  int ascent = 0, descent = 0;
  for (std::size_t k = 0; k < Count(); ++k) {
    ascent = std::max(ascent, Pieces[k].Ascent);
    descent = std::max(descent, Pieces[k].Descent);
  }
  Ascent = ascent;
  Descent = descent;
  Height = PixelsUp(Int64{ascent} + descent);
}

TEditLayout::TEditLayout(const TEditText& Text, TFont* Font) : FText(Text), FFont(Font) {}

TEditLayout::~TEditLayout() = default;

void TEditLayout::TextChanged() { FStale = true; }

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

void TEditLayout::ShownText(String& Out) const {
  if (FPasswordChar) {
    Integer count = 0;
    for (Integer i = 0; i < FText.Length(); i = FText.CharRight(i)) ++count;
    Out.assign(static_cast<std::size_t>(count), FPasswordChar);
    return;
  }
  Shown(FText.Text(), Out);
  if (!FPreedit.empty()) {
    String preedit;
    Shown(FPreedit, preedit);
    Out.replace(static_cast<std::size_t>(FText.SelStart()), static_cast<std::size_t>(FText.SelLength()), preedit);
  }
}

const TEditLayout::TLine& TEditLayout::Line() const {
  if (FLine && !FStale) return *FLine;
  FStale = false;
  HFONT font = FFont->Handle();
  PangoContext* context = TextContext(nullptr);
  const cairo_font_options_t* options = pango_cairo_context_get_font_options(context);
  const double resolution = pango_cairo_context_get_resolution(context);

  // Only what changed since the last time is laid out again, when the line
  // is in pieces and the font and how it is drawn are the same.
  if (FLine && FLine->Pieced && pango_font_description_equal(FLine->Font.get(), font->Description) &&
      FLine->Resolution == resolution &&
      (options ? FLine->Options && cairo_font_options_equal(FLine->Options.get(), options) : !FLine->Options)) {
    TLine& line = *FLine;
    const bool plain = !FPasswordChar && FPreedit.empty();
    // One edit since the line was laid out: it says where the line changed,
    // so the text need not be shown and compared whole.
    if (plain && line.Changes != kNotPlain && line.Changes + 1 == FText.Changes()) {
      const TEditText::TChange& change = FText.LastChange();
      const String inserted = FText.TextPart(change.From, change.From + change.Inserted);
      if (FText.Length() >= kPiecedFrom && !ReordersLine(inserted)) {
        String shown;
        Shown(inserted, shown);
        line.Text.Replace(static_cast<std::size_t>(change.From), static_cast<std::size_t>(change.From + change.Removed),
                          shown);
        line.Edited(change.From, change.Removed, change.Inserted, font);
        line.Changes = FText.Changes();
        line.PreeditStart = FText.SelStart();
        return line;
      }
    }
    // The text shown before goes on as the room for the next one.
    String text = std::move(line.Spare);
    ShownText(text);
    if (LengthOf(text) >= kPiecedFrom) {
      const String& old = line.Text.Whole();
      const std::size_t prefix = CommonHead(old, text);
      const std::size_t suffix = CommonTail(old, text, std::min(old.size(), text.size()) - prefix);
      const std::u16string_view changed = std::u16string_view(text).substr(prefix, text.size() - suffix - prefix);
      if (!ReordersLine(changed)) {
        const Integer removed = LengthOf(old) - static_cast<Integer>(prefix + suffix);
        line.Spare = line.Text.Release();
        line.Text.Assign(std::move(text));
        if (removed != 0 || line.Length() != static_cast<Integer>(prefix + suffix)) {
          const Integer inserted = line.Length() - static_cast<Integer>(prefix + suffix);
          line.Edited(static_cast<Integer>(prefix), removed, inserted, font);
        }
        line.Changes = plain ? FText.Changes() : kNotPlain;
        line.PreeditStart = FText.SelStart();
        return line;
      }
    }
    return NewLine(std::move(text), font, options, resolution);
  }
  String text;
  ShownText(text);
  return NewLine(std::move(text), font, options, resolution);
}

const TEditLayout::TLine& TEditLayout::NewLine(String&& Text, HFONT Font, const cairo_font_options_t* Options,
                                               double Resolution) const {
  FLine = std::make_unique<TLine>();
  FLine->Pieced = LengthOf(Text) >= kPiecedFrom && !ReordersLine(Text);
  FLine->Text.Assign(std::move(Text));
  FLine->Font.reset(pango_font_description_copy(Font->Description));
  if (Options) FLine->Options.reset(cairo_font_options_copy(Options));
  FLine->Resolution = Resolution;
  TLine::TPart whole = FLine->LayOut(0, FLine->Length(), Font);
  // A line laid out as one piece is drawn as it was measured.
  if (whole.Layout && !Font->Underline && !Font->StrikeOut) FLine->Drawn.emplace(FLine->Text.Whole(), TDrawnPiece{std::move(whole.Layout), whole.Baseline});
  std::vector<Integer> starts(1, 0);
  std::vector<Int64> offsets(1, 0);
  for (const TLine::TPiece& piece : whole.Pieces) {
    starts.push_back(starts.back() + piece.Length);
    offsets.push_back(offsets.back() + piece.Width);
  }
  FLine->Pieces.Assign(std::move(whole.Pieces));
  FLine->Xs.Assign(std::move(whole.X));
  FLine->Starts.Assign(std::move(starts));
  FLine->Offsets.Assign(std::move(offsets));
  FLine->Measure();
  FLine->Changes = !FPasswordChar && FPreedit.empty() ? FText.Changes() : kNotPlain;
  FLine->PreeditStart = FText.SelStart();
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
  if (!FRightAligned) return 0;
  const TLine& line = Line();
  return std::max(0, Area.Width() - 1 - line.X(line.Length()));
}

TPoint TEditLayout::Origin(const TRect& Area) const { return {Area.Left + Indent(Area) - FScrollX, Top(Area)}; }

TEditLayout::TPlacement TEditLayout::Placement(const TRect& Area) const {
  return {Origin(Area), Line().Ascent};
}

Integer TEditLayout::EditedFrom(const TRect& Area) const {
  const TLine& line = Line();
  return Origin(Area).X + Pixels(line.EditedOffset) - line.Height;
}

TRect TEditLayout::CaretRect(const TRect& Area) const {
  const TPoint origin = Origin(Area);
  const Integer x = origin.X + Line().X(ShownCaret());
  return Rect(x, origin.Y, x + 1, std::min(Area.Bottom, origin.Y + Line().Height));
}

TRect TEditLayout::SelectionRect(const TRect& Area) const {
  const TLine& line = Line();
  const TPoint origin = Origin(Area);
  return Rect(origin.X + line.X(ShownIndex(FText.SelStart())), origin.Y,
              origin.X + line.X(ShownIndex(FText.SelEnd())), origin.Y + line.Height);
}

Integer TEditLayout::IndexAt(const TRect& Area, Integer X, bool Nearest) const {
  const TLine& line = Line();
  const Integer x = X - Origin(Area).X;
  const Integer n = line.Length();
  // In pieces the line runs left to right, so the answer lies in the piece
  // under x or next to it.
  Integer from = 0, to = n;
  if (line.Pieced) {
    const std::size_t k = line.PieceUnder(Int64{x} * PANGO_SCALE);
    from = line.Starts[k > 0 ? k - 1 : 0];
    to = line.Starts[std::min(line.Count(), k + 2)];
  }
  Integer best = from;
  for (Integer i = from; i <= to; i = i < to ? line.After(i) : to + 1) {
    if (Nearest) {
      if (std::abs(line.X(i) - x) < std::abs(line.X(best) - x)) best = i;
    } else if (i < n && line.X(i) <= x) {
      best = i;
    }
  }
  return TextIndex(best);
}

void TEditLayout::ScrollToCaret(const TRect& Area) {
  const TLine& line = Line();
  const Integer width = std::max(1, Area.Width());
  const Integer caret = line.X(ShownCaret());
  if (caret - FScrollX > width - 1) FScrollX = caret - (width - 1);
  if (caret < FScrollX) FScrollX = caret;
  // The caret after the last character takes one pixel.
  FScrollX = std::clamp(FScrollX, 0, std::max(0, line.X(line.Length()) + 1 - width));
}

void TEditLayout::Draw(cairo_t* Cairo, const TRect& Area, std::optional<COLORREF> SelectedText) const {
  Line();
  TLine& line = *FLine;
  HFONT font = FFont->Handle();
  if (line.DrawnUnderline != font->Underline || line.DrawnStrikeOut != font->StrikeOut) {
    line.Drawn.clear();
    line.DrawnUnderline = font->Underline;
    line.DrawnStrikeOut = font->StrikeOut;
  }
  // Parts of the line drawn in another colour or underlined.
  struct TMarked {
    Integer From, To;
    PangoAttribute* (*Make)(COLORREF);
  };
  std::vector<TMarked> marked;
  const COLORREF selected = SelectedText.value_or(0);
  if (SelectedText) {
    marked.push_back({ShownIndex(FText.SelStart()), ShownIndex(FText.SelEnd()), [](COLORREF C) {
                        return pango_attr_foreground_new(Channel(GetRValue(C)), Channel(GetGValue(C)),
                                                         Channel(GetBValue(C)));
                      }});
  }
  if (ShowsPreedit()) {
    marked.push_back({line.PreeditStart, line.PreeditStart + LengthOf(FPreedit),
                      [](COLORREF) { return pango_attr_underline_new(PANGO_UNDERLINE_SINGLE); }});
  }

  // The pieces in view, and one more on each side for glyphs that reach
  // past their piece. Each is laid out once and kept while it stays in
  // view, unless part of it is marked.
  const std::size_t first = line.PieceUnder(Int64{FScrollX} * PANGO_SCALE);
  const std::size_t last = line.PieceUnder(Int64{FScrollX + std::max(0, Area.Width())} * PANGO_SCALE);
  const std::size_t k0 = first > 0 ? first - 1 : 0, k1 = std::min(line.Count(), last + 2);
  const TPoint origin = Origin(Area);
  // Only those that reach the clip are drawn (a moved caret repaints a
  // sliver of the box): no glyph's ink reaches a line's height past its
  // piece.
  double clipLeft, clipTop, clipRight, clipBottom;
  cairo_clip_extents(Cairo, &clipLeft, &clipTop, &clipRight, &clipBottom);
  const Int64 reach = line.Height;
  const std::size_t d0 = line.PieceUnder((static_cast<Int64>(std::floor(clipLeft)) - origin.X - reach) * PANGO_SCALE);
  const std::size_t d1 = line.PieceUnder((static_cast<Int64>(std::ceil(clipRight)) - origin.X + reach) * PANGO_SCALE) + 1;
  TLayoutsByText kept;
  for (std::size_t k = k0; k < k1; ++k) {
    const Integer from = line.Starts[k], to = line.Starts[k + 1];
    String text = line.Text.Part(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    if (k < d0 || k >= d1) {
      if (auto it = line.Drawn.find(text); it != line.Drawn.end()) kept.insert(line.Drawn.extract(it));
      continue;
    }
    TAttrListPtr attrs(pango_attr_list_new());
    if (font->Underline) pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font->StrikeOut) pango_attr_list_insert(attrs.get(), pango_attr_strikethrough_new(TRUE));
    bool marks = false;
    std::vector<int> bytes;
    for (const TMarked& m : marked) {
      if (m.To <= from || m.From >= to || m.From == m.To) continue;
      if (!marks) bytes = Utf8Offsets(text);
      marks = true;
      pango_attr_list_insert(attrs.get(), Ranged(m.Make(selected),
                                                 bytes[static_cast<std::size_t>(std::max(m.From, from) - from)],
                                                 bytes[static_cast<std::size_t>(std::min(m.To, to) - from)]));
    }
    TDrawnPiece fresh;
    const TDrawnPiece* drawn = nullptr;
    if (marks) {
      fresh = Drawable(MakeLayout(TextContext(Cairo), ToUtf8(text), font, attrs.get()));
      drawn = &fresh;
    } else if (auto it = line.Drawn.find(text); it != line.Drawn.end()) {
      drawn = &kept.emplace(std::move(text), std::move(it->second)).first->second;
      line.Drawn.erase(it);
    } else if (auto same = kept.find(text); same != kept.end()) {
      drawn = &same->second;
    } else {
      TDrawnPiece made = Drawable(MakeLayout(TextContext(Cairo), ToUtf8(text), font, attrs.get()));
      drawn = &kept.emplace(std::move(text), std::move(made)).first->second;
    }
    double x = origin.X, y = origin.Y;
    if (line.Pieced) {
      // The piece sits where it lies in the line, on the line's baseline.
      x += static_cast<double>(line.Offsets[k]) / PANGO_SCALE;
      y += static_cast<double>(line.Ascent - drawn->Baseline) / PANGO_SCALE;
    }
    cairo_new_path(Cairo);
    cairo_move_to(Cairo, x, y);
    pango_cairo_show_layout(Cairo, drawn->Layout.get());
  }
  line.Drawn = std::move(kept);
}

Integer LineHeight(TFont* Font) {
  TGObjectPtr<PangoLayout> layout(pango_layout_new(TextContext(nullptr)));
  pango_layout_set_font_description(layout.get(), Font->Handle()->Description);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  return logical.height;
}
