#include "controls/EditText.h"

#include <glib.h>

#include <algorithm>

#include "core/Utf16.h"

namespace {

Integer LengthOf(const String& S) { return static_cast<Integer>(S.size()); }
Integer LengthOf(const TGappedText& S) { return static_cast<Integer>(S.size()); }

// Position I lies between the two halves of a surrogate pair.
template <class Units>
bool InsidePair(const Units& S, Integer I) {
  return I > 0 && StartsPair(S, static_cast<std::size_t>(I - 1));
}

Integer Clamp(const TGappedText& S, Integer I) { return std::clamp(I, 0, LengthOf(S)); }

Integer Prev(const TGappedText& S, Integer I) {
  I = Clamp(S, I);
  if (I == 0) return 0;
  --I;
  return InsidePair(S, I) ? I - 1 : I;
}

Integer Next(const TGappedText& S, Integer I) {
  I = Clamp(S, I);
  if (I == LengthOf(S)) return I;
  ++I;
  return InsidePair(S, I) ? I + 1 : I;
}

// What moving by words skips as one: a run of characters of one kind.
// ckMark stands for a character that takes the kind of the one before it.
enum TCharKind { ckSpace, ckPunctuation, ckIdeograph, ckWord, ckMark };

TCharKind KindOf(char32_t C) {
  switch (g_unichar_type(C)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return ckSpace;
    case G_UNICODE_FORMAT:
      // A zero-width space parts words; joiners, direction marks and the
      // like belong to the character they follow.
      return g_unichar_break_type(C) == G_UNICODE_BREAK_ZERO_WIDTH_SPACE ? ckSpace : ckMark;
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
      return ckMark;
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_OTHER_PUNCTUATION:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_MATH_SYMBOL:
    case G_UNICODE_OTHER_SYMBOL:
      return ckPunctuation;
    default:
      // Letters, digits and connectors such as '_'.
      break;
  }
  // CJK text has no spaces between its words, so a run of it is one word:
  // the characters that lines may break around on either side (ideographs,
  // kana, Hangul, and the marks that may not start a line, such as the
  // iteration marks).
  switch (g_unichar_break_type(C)) {
    case G_UNICODE_BREAK_IDEOGRAPHIC:
    case G_UNICODE_BREAK_CONDITIONAL_JAPANESE_STARTER:
    case G_UNICODE_BREAK_NON_STARTER:
    case G_UNICODE_BREAK_HANGUL_L_JAMO:
    case G_UNICODE_BREAK_HANGUL_V_JAMO:
    case G_UNICODE_BREAK_HANGUL_T_JAMO:
    case G_UNICODE_BREAK_HANGUL_LV_SYLLABLE:
    case G_UNICODE_BREAK_HANGUL_LVT_SYLLABLE:
      return ckIdeograph;
    default:
      return ckWord;
  }
}

// The kind of the character at I: both halves of a pair share one, and a
// mark has the kind of the character it follows (a word's, at the start).
// It looks no further back than the marks before I.
TCharKind KindAt(const TGappedText& S, Integer I) {
  if (InsidePair(S, I)) --I;
  for (;;) {
    const TCharKind kind = KindOf(CodePointAt(S, static_cast<std::size_t>(I)));
    if (kind != ckMark) return kind;
    if (I == 0) return ckWord;
    I = Prev(S, I);
  }
}

}  // namespace

Integer TEditText::SelStart() const { return std::min(FAnchor, FCaret); }
Integer TEditText::SelEnd() const { return std::max(FAnchor, FCaret); }
String TEditText::SelText() const { return TextPart(SelStart(), SelEnd()); }

String TEditText::TextPart(Integer From, Integer To) const {
  return FText.Part(static_cast<std::size_t>(From), static_cast<std::size_t>(To));
}

void TEditText::SetMaxLength(Integer Value) {
  if (Value < 0) throw Exception(u"MaxLength cannot be negative: " + IntToStr(Value));
  FMaxLength = Value;
}

bool TEditText::SetText(const String& Value) {
  if (Value.size() == FText.size() && Value == Text()) return false;
  FUndo.reset();
  Splice(0, Length(), Value);
  Select(0, 0);
  return true;
}

bool TEditText::SetSelText(const String& Value) {
  const Integer from = SelStart(), to = SelEnd();
  if (from == to && Value.empty()) return false;
  FUndo.reset();
  Splice(from, to, Value);
  const Integer caret = from + LengthOf(Value);
  Select(caret, caret);
  return true;
}

void TEditText::Select(Integer Anchor, Integer Caret) {
  Anchor = Clamp(FText, Anchor);
  Caret = Clamp(FText, Caret);
  // A selection grows to hold whole characters; a caret goes before one.
  auto down = [this](Integer& I) {
    if (InsidePair(FText, I)) --I;
  };
  auto up = [this](Integer& I) {
    if (InsidePair(FText, I)) ++I;
  };
  if (Anchor <= Caret) {
    down(Anchor);
    Anchor == Caret ? down(Caret) : up(Caret);
  } else {
    up(Anchor);
    down(Caret);
  }
  FAnchor = Anchor;
  FCaret = Caret;
  FRun = erNone;
}

Integer TEditText::CharLeft(Integer From) const { return Prev(FText, From); }
Integer TEditText::CharRight(Integer From) const { return Next(FText, From); }

Integer TEditText::WordLeft(Integer From) const {
  Integer i = Clamp(FText, From);
  while (i > 0 && KindAt(FText, Prev(FText, i)) == ckSpace) i = Prev(FText, i);
  if (i == 0) return 0;
  const TCharKind kind = KindAt(FText, Prev(FText, i));
  while (i > 0 && KindAt(FText, Prev(FText, i)) == kind) i = Prev(FText, i);
  return i;
}

Integer TEditText::WordRight(Integer From) const {
  const Integer n = Length();
  Integer i = Clamp(FText, From);
  if (i < n && KindAt(FText, i) != ckSpace) {
    const TCharKind kind = KindAt(FText, i);
    while (i < n && KindAt(FText, i) == kind) i = Next(FText, i);
  }
  while (i < n && KindAt(FText, i) == ckSpace) i = Next(FText, i);
  return i;
}

TEditText::TSpan TEditText::WordAt(Integer At) const {
  const Integer n = Length();
  if (n == 0) return {};
  At = Clamp(FText, At);
  if (At == n) {
    At = Prev(FText, n);
  } else if (InsidePair(FText, At)) {
    --At;
  }
  const TCharKind kind = KindAt(FText, At);
  Integer from = At, to = Next(FText, At);
  while (from > 0 && KindAt(FText, Prev(FText, from)) == kind) from = Prev(FText, from);
  while (to < n && KindAt(FText, to) == kind) to = Next(FText, to);
  return {from, to};
}

bool TEditText::Type(const String& Chars) {
  if (FMaxLength > 0 && Length() - SelLength() + LengthOf(Chars) > FMaxLength) return false;
  return Replace(SelStart(), SelEnd(), Chars, erTyping);
}

bool TEditText::Paste(const String& Line) {
  String text = Line;
  if (FMaxLength > 0) {
    Integer room = std::max(0, FMaxLength - (Length() - SelLength()));
    if (LengthOf(text) > room) {
      if (InsidePair(text, room)) --room;
      text.resize(static_cast<std::size_t>(room));
    }
  }
  if (text.empty()) return false;
  return Replace(SelStart(), SelEnd(), text, erNone);
}

bool TEditText::DeleteTo(Integer Edge) {
  if (HasSelection()) return Replace(SelStart(), SelEnd(), {}, erDeleting);
  Edge = Clamp(FText, Edge);
  // Never half a pair: the edge goes away from the caret.
  if (InsidePair(FText, Edge)) Edge += Edge > FCaret ? 1 : -1;
  return Replace(std::min(Edge, FCaret), std::max(Edge, FCaret), {}, erDeleting);
}

bool TEditText::DeleteSelection() { return Replace(SelStart(), SelEnd(), {}, erNone); }

bool TEditText::Undo() {
  if (!FUndo) return false;
  // The step turns into the one that redoes it.
  TUndoStep& step = *FUndo;
  String now = TextPart(step.From, step.To);
  Splice(step.From, step.To, step.Old);
  const Integer anchor = step.Anchor, caret = step.Caret;
  step.To = step.From + LengthOf(step.Old);
  step.Old = std::move(now);
  step.Anchor = FAnchor;
  step.Caret = FCaret;
  Select(anchor, caret);
  return true;
}

bool TEditText::Replace(Integer From, Integer To, const String& With, TEditRun Run) {
  if (From == To && With.empty()) return false;
  if (Run == erNone || Run != FRun || !FUndo) {
    FUndo = TUndoStep{From, To, TextPart(From, To), FAnchor, FCaret};
  } else {
    // The run's step grows to hold this edit too; what it takes in around
    // its part is still as it was before the run.
    TUndoStep& step = *FUndo;
    if (From < step.From) {
      step.Old.insert(0, TextPart(From, step.From));
      step.From = From;
    }
    if (To > step.To) {
      step.Old.append(TextPart(step.To, To));
      step.To = To;
    }
  }
  FUndo->To += LengthOf(With) - (To - From);
  Splice(From, To, With);
  const Integer caret = From + LengthOf(With);
  Select(caret, caret);
  FRun = Run;
  return true;
}

void TEditText::Splice(Integer From, Integer To, std::u16string_view With) {
  // At the gap: an edit near the last one moves only what lies between.
  FText.Replace(static_cast<std::size_t>(From), static_cast<std::size_t>(To), With);
  FLastChange = {From, To - From, static_cast<Integer>(With.size())};
  ++FChanges;
}

String PastedLine(const String& Text) {
  String out;
  bool pendingBreak = false;
  for (Char c : Text) {
    if (c == u'\r' || c == u'\n') {
      pendingBreak = !out.empty();
      continue;
    }
    if (pendingBreak) out += u' ';
    pendingBreak = false;
    out += c;
  }
  return out;
}

String FoldCase(const String& Text, TEditCharCase Case) {
  if (Case == ecNormal) return Text;
  String out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    const char32_t c = CodePointAt(Text, i);
    i += c >= 0x10000 ? 2 : 1;
    if (IsSurrogate(c)) {
      out += static_cast<Char>(c);
      continue;
    }
    AppendCodePoint(out, Case == ecUpperCase ? g_unichar_toupper(c) : g_unichar_tolower(c));
  }
  return out;
}
