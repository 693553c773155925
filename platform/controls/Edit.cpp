#include "controls/Edit.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "controls/Forms.h"
#include "controls/WinApi.h"
#include "graphics/FontResolver.h"

namespace {

constexpr Word kVkF10 = VK_F1 + 9;



bool IsHigh(Char c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(Char c) { return c >= 0xDC00 && c < 0xE000; }
Integer Length(const String& s) { return static_cast<Integer>(s.size()); }

// Position I lies between the two halves of a surrogate pair.
bool InsidePair(const String& s, Integer i) {
  return i > 0 && i < Length(s) && IsHigh(s[i - 1]) && IsLow(s[i]);
}
Integer Prev(const String& s, Integer i) {
  if (i <= 0) return 0;
  --i;
  return InsidePair(s, i) ? i - 1 : i;
}
Integer Next(const String& s, Integer i) {
  if (i >= Length(s)) return Length(s);
  ++i;
  return InsidePair(s, i) ? i + 1 : i;
}
Integer Clamp(const String& s, Int64 i) { return static_cast<Integer>(std::clamp<Int64>(i, 0, Length(s))); }

char32_t CodeAt(const String& s, Integer i) {
  if (IsHigh(s[i]) && i + 1 < Length(s) && IsLow(s[i + 1])) {
    return 0x10000 + ((static_cast<char32_t>(s[i]) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  return s[i];
}

// What moving by words skips as one: a run of characters of one kind.
enum TCharKind { ckSpace, ckPunctuation, ckIdeograph, ckWord };

TCharKind KindOf(char32_t c) {
  if (c <= 0x20 || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 ||
      c == 0x202F || c == 0x205F) {
    return ckSpace;
  }
  if (c < 0x80) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return alnum || c == '_' ? ckWord : ckPunctuation;
  }
  if ((c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x205E) ||
      (c >= 0x3001 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF01 && c <= 0xFF0F) ||
      (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65)) {
    return ckPunctuation;
  }
  if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF)) {
    return ckIdeograph;
  }
  return ckWord;
}

TCharKind KindAt(const String& s, Integer i) { return KindOf(CodeAt(s, i)); }

// Control characters have no glyph of their own; they show as spaces.
Char ShownChar(Char c) { return c < 0x20 || c == 0x7F ? u' ' : c; }

// Pasted text stays on one line: a run of line breaks inside it becomes
// one space, and runs at either end go.
String OneLine(const String& Text) {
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

bool AllDigits(const String& Text) {
  return std::all_of(Text.begin(), Text.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
}

COLORREF ColorRef(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)) & 0xFFFFFFu; }

void SetSource(cairo_t* Cairo, COLORREF Color) {
  cairo_set_source_rgb(Cairo, GetRValue(Color) / 255.0, GetGValue(Color) / 255.0, GetBValue(Color) / 255.0);
}

void Fill(cairo_t* Cairo, const TRect& R, COLORREF Color) {
  if (R.IsEmpty()) return;
  cairo_new_path(Cairo);
  cairo_rectangle(Cairo, R.Left, R.Top, R.Width(), R.Height());
  SetSource(Cairo, Color);
  cairo_fill(Cairo);
}

PangoAttribute* Ranged(PangoAttribute* Attribute, int Start, int End) {
  Attribute->start_index = static_cast<guint>(Start);
  Attribute->end_index = static_cast<guint>(End);
  return Attribute;
}

guint16 Channel(Byte Value) { return static_cast<guint16>(Value * 257); }

struct TLayoutDeleter {
  void operator()(PangoLayout* Layout) const { g_object_unref(Layout); }
};
using TLayoutPtr = std::unique_ptr<PangoLayout, TLayoutDeleter>;

// The one line as Pango lays it out with the font; Attributes (may be
// null) colour and underline parts of it without moving anything.
TLayoutPtr MakeLayout(PangoContext* Context, const std::string& Utf8, HFONT Font, PangoAttrList* Attributes) {
  TLayoutPtr layout(pango_layout_new(Context));
  pango_layout_set_font_description(layout.get(), Font->Description);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_text(layout.get(), Utf8.data(), static_cast<int>(Utf8.size()));
  if (Attributes) pango_layout_set_attributes(layout.get(), Attributes);
  return layout;
}

// A window DC is released on every way out.
struct TWindowDCGuard {
  HWND Wnd;
  HDC DC;
  ~TWindowDCGuard() { ReleaseDC(Wnd, DC); }
};

}  // namespace


// What is drawn: the text (masked, or with the composition in place of the
// selection) with the UTF-8 offset and the x of every UTF-16 position.
struct TCustomEdit::TShownLine {
  String Text;
  std::string Utf8;
  std::vector<int> Bytes;
  std::vector<Integer> X;
  Integer Height = 0;
  Integer PreeditStart = 0;
};

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomEdit::~TCustomEdit() { StopCaretBlink(); }

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TWMKey m(Message);
      WMKeyDown(m);
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      WMMouse(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TCustomEdit::WMKeyDown(TWMKey& Message) {
  // Every key-down, swallowed or not, ends what Ctrl+Backspace left for
  // its own character.
  FSkipBackspaceChar = false;
  inherited::WMKeyDown(Message);
}

void TCustomEdit::WMMouse(TMessage& Message) {
  // The window places the caret first: the owner's mouse events see the
  // selection it leaves. A command from the context menu may free us.
  TComponentTracker alive(this);
  DefaultHandler(Message);
  if (alive.Alive()) inherited::Dispatch(Message);
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      KeyCommand(static_cast<Word>(Message.WParam), KeyDataToShift(Message.LParam));
      break;
    case WM_CHAR:
      CharInput(static_cast<Char>(Message.WParam));
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      MouseInput(Message);
      break;
    case WM_CAPTURECHANGED:
      FDragging = false;
      break;
    case WM_SETFOCUS:
      FocusChanged(true);
      break;
    case WM_KILLFOCUS:
      FocusChanged(false);
      break;
    case WM_CUT:
      Cut();
      break;
    case WM_COPY:
      Copy();
      break;
    case WM_PASTE:
      Paste();
      break;
    case WM_CLEAR:
      Clear();
      break;
    case WM_UNDO:
      Message.Result = Undo() ? 1 : 0;
      break;
    case WM_CONTEXTMENU:
      ShowContextMenu(Message);
      break;
    case CM_IMEPREEDIT:
      ImePreedit(Message.LParam ? *reinterpret_cast<const String*>(Message.LParam) : String(),
                 static_cast<Integer>(Message.WParam));
      break;
    case CM_FONTCHANGED:
      TextChanged();
      ScrollToCaret();
      UpdateImeArea();
      inherited::DefaultHandler(Message);
      break;
    case WM_NCPAINT: {
      // A flat frame: a grey line and a line of the control's colour.
      Message.Result = 0;
      HDC dc = GetWindowDC(Handle());
      if (!dc) break;
      TWindowDCGuard guard{Handle(), dc};
      TRect r = Rect(0, 0, Width(), Height());
      TGdiBrush line(ColorRef(clBtnShadow));
      FrameRect(dc, &r, &line);
      r = Rect(1, 1, Width() - 1, Height() - 1);
      TGdiBrush face(ColorRef(Color()));
      FrameRect(dc, &r, &face);
      break;
    }
    default:
      inherited::DefaultHandler(Message);
  }
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::DoEnter() {
  if (FAutoSelect) SelectAll();
  inherited::DoEnter();
}

void TCustomEdit::Change() { FOnChange(this); }

void TCustomEdit::Resize() {
  ScrollToCaret();
  UpdateImeArea();
}

// ---- Text and selection

String TCustomEdit::GetText() const { return FText; }

void TCustomEdit::SetText(const String& Value) {
  if (Value == FText) return;
  FUndo.reset();
  ApplyState({Value, 0, 0});
  Perform(CM_TEXTCHANGED, 0, 0);
  Change();
}

Integer TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
Integer TCustomEdit::SelEnd() const { return std::max(FAnchor, FCaret); }
Integer TCustomEdit::SelLength() const { return SelEnd() - SelStart(); }
String TCustomEdit::SelText() const { return FText.substr(SelStart(), SelLength()); }

void TCustomEdit::SetSelStart(Integer Value) { Select(Value, Value); }

void TCustomEdit::SetSelLength(Integer Value) {
  Integer start = SelStart();
  Select(start, Clamp(FText, Int64{start} + Value));
}

void TCustomEdit::SetSelText(const String& Value) {
  Integer from = SelStart(), to = SelEnd();
  if (from == to && Value.empty()) return;
  FUndo.reset();
  Integer caret = from + Length(Value);
  ApplyState({FText.substr(0, from) + Value + FText.substr(to), caret, caret});
  Change();
}

void TCustomEdit::SelectAll() { Select(0, Length(FText)); }

void TCustomEdit::Select(Integer Anchor, Integer Caret) {
  Anchor = Clamp(FText, Anchor);
  Caret = Clamp(FText, Caret);
  // A selection grows to hold whole characters; a caret goes before one.
  auto down = [this](Integer& i) {
    if (InsidePair(FText, i)) --i;
  };
  auto up = [this](Integer& i) {
    if (InsidePair(FText, i)) ++i;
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
  SelectionChanged();
}

void TCustomEdit::MoveCaret(Integer To, bool Extend) { Select(Extend ? FAnchor : To, To); }

void TCustomEdit::SelectionChanged() {
  FRun = erNone;
  // The composition shows in place of the selection.
  if (!FPreedit.empty()) TextChanged();
  ScrollToCaret();
  RestartCaretBlink();
  UpdateImeArea();
  Invalidate();
}

void TCustomEdit::ApplyState(const TState& State) {
  FText = State.Text;
  TextChanged();
  Select(State.Anchor, State.Caret);
}

void TCustomEdit::UserEdit(Integer From, Integer To, const String& With, TEditRun Run) {
  if (From == To && With.empty()) return;
  if (Run == erNone || Run != FRun) FUndo = TState{FText, FAnchor, FCaret};
  Integer caret = From + Length(With);
  ApplyState({FText.substr(0, From) + With + FText.substr(To), caret, caret});
  FRun = Run;
  Change();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetMaxLength(Integer Value) {
  if (Value < 0) throw Exception(u"MaxLength cannot be negative: " + IntToStr(Value));
  FMaxLength = Value;
}

void TCustomEdit::SetPasswordChar(Char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  TextChanged();
  ScrollToCaret();
  Invalidate();
}

void TCustomEdit::SetReadOnly(bool Value) { FReadOnly = Value; }

bool TCustomEdit::DigitsOnly() {
  return HandleAllocated() && (static_cast<Cardinal>(GetWindowLongW(Handle(), GWL_STYLE)) & ES_NUMBER) != 0;
}

// Words: a password shows none, so it is one word.
Integer TCustomEdit::WordLeft(Integer From) const {
  if (FPasswordChar) return 0;
  Integer i = From;
  while (i > 0 && KindAt(FText, Prev(FText, i)) == ckSpace) i = Prev(FText, i);
  if (i == 0) return 0;
  TCharKind kind = KindAt(FText, Prev(FText, i));
  while (i > 0 && KindAt(FText, Prev(FText, i)) == kind) i = Prev(FText, i);
  return i;
}

Integer TCustomEdit::WordRight(Integer From) const {
  const Integer n = Length(FText);
  if (FPasswordChar) return n;
  Integer i = From;
  if (i < n && KindAt(FText, i) != ckSpace) {
    TCharKind kind = KindAt(FText, i);
    while (i < n && KindAt(FText, i) == kind) i = Next(FText, i);
  }
  while (i < n && KindAt(FText, i) == ckSpace) i = Next(FText, i);
  return i;
}

// ---- Keys and characters

void TCustomEdit::KeyCommand(Word Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift);
  const bool ctrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  switch (Key) {
    case VK_LEFT:
      if (ctrl) {
        MoveCaret(WordLeft(FCaret), shift);
      } else if (HasSelection() && !shift) {
        MoveCaret(SelStart(), false);
      } else {
        MoveCaret(Prev(FText, FCaret), shift);
      }
      break;
    case VK_RIGHT:
      if (ctrl) {
        MoveCaret(WordRight(FCaret), shift);
      } else if (HasSelection() && !shift) {
        MoveCaret(SelEnd(), false);
      } else {
        MoveCaret(Next(FText, FCaret), shift);
      }
      break;
    case VK_HOME:
      MoveCaret(0, shift);
      break;
    case VK_END:
      MoveCaret(Length(FText), shift);
      break;
    case VK_DELETE:
      DeleteForward();
      break;
    case VK_BACK:
      if (ctrl) {
        FSkipBackspaceChar = true;
        Backspace(true);
      }
      break;
    case VK_APPS:
    case kVkF10:
      if (Key == VK_APPS || shift) Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), -1);
      break;
    case 'A':
      if (ctrl) SelectAll();
      break;
    case 'C':
      if (ctrl) Perform(WM_COPY, 0, 0);
      break;
    case 'X':
      if (ctrl) Perform(WM_CUT, 0, 0);
      break;
    case 'V':
      if (ctrl) Perform(WM_PASTE, 0, 0);
      break;
    case 'Z':
      if (ctrl) Perform(WM_UNDO, 0, 0);
      break;
    default:
      break;
  }
}

void TCustomEdit::CharInput(Char C) {
  Char high = std::exchange(FPendingHigh, 0);
  if (C == u'\b') {
    if (!std::exchange(FSkipBackspaceChar, false)) Backspace(false);
    return;
  }
  if (IsHigh(C)) {
    FPendingHigh = C;
    return;
  }
  if (IsLow(C)) {
    if (high) Type(String{high, C});
    return;
  }
  // Other control characters belong to keys, not to the text.
  if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return;
  Type(String(1, C));
}

void TCustomEdit::Type(const String& Chars) {
  if (FReadOnly) return;
  if (DigitsOnly() && !AllDigits(Chars)) return;
  if (FMaxLength > 0 && Length(FText) - SelLength() + Length(Chars) > FMaxLength) return;
  UserEdit(SelStart(), SelEnd(), Chars, erTyping);
}

void TCustomEdit::Backspace(bool ByWord) {
  if (FReadOnly) return;
  if (HasSelection()) {
    UserEdit(SelStart(), SelEnd(), {}, erDeleting);
  } else {
    UserEdit(ByWord ? WordLeft(FCaret) : Prev(FText, FCaret), FCaret, {}, erDeleting);
  }
}

void TCustomEdit::DeleteForward() {
  if (FReadOnly) return;
  if (HasSelection()) {
    UserEdit(SelStart(), SelEnd(), {}, erDeleting);
  } else {
    UserEdit(FCaret, Next(FText, FCaret), {}, erDeleting);
  }
}

// ---- Clipboard and undo

bool TCustomEdit::Copy() {
  if (!HasSelection() || FPasswordChar) return false;
  Backend().SetClipboardText(SelText());
  return true;
}

void TCustomEdit::Cut() {
  if (FReadOnly || !Copy()) return;
  UserEdit(SelStart(), SelEnd(), {}, erNone);
}

void TCustomEdit::Paste() {
  if (FReadOnly) return;
  String text = OneLine(Backend().ClipboardText());
  // A paste that would put anything but digits in refuses as a whole.
  if (DigitsOnly() && !AllDigits(text)) return;
  if (FMaxLength > 0) {
    Integer room = std::max(0, FMaxLength - (Length(FText) - SelLength()));
    if (Length(text) > room) {
      if (InsidePair(text, room)) --room;
      text.resize(static_cast<size_t>(room));
    }
  }
  if (text.empty()) return;
  UserEdit(SelStart(), SelEnd(), text, erNone);
}

void TCustomEdit::Clear() {
  if (FReadOnly) return;
  UserEdit(SelStart(), SelEnd(), {}, erNone);
}

bool TCustomEdit::Undo() {
  if (FReadOnly || !FUndo) return false;
  TState previous = *FUndo;
  // Undoing again brings the edit back.
  FUndo = TState{FText, FAnchor, FCaret};
  ApplyState(previous);
  Change();
  return true;
}

// ---- Mouse and context menu

void TCustomEdit::MouseInput(TMessage& Message) {
  TWMMouse m(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      EndComposition();
      MoveCaret(IndexAt(m.XPos(), true), (m.Keys() & MK_SHIFT) != 0);
      FDragging = true;
      break;
    case WM_LBUTTONDBLCLK: {
      EndComposition();
      const Integer n = Length(FText);
      Integer at = IndexAt(m.XPos(), false);
      if (n == 0 || FPasswordChar) {
        Select(0, n);
      } else {
        if (at >= n) at = Prev(FText, n);
        TCharKind kind = KindAt(FText, at);
        Integer from = at, to = Next(FText, at);
        while (from > 0 && KindAt(FText, Prev(FText, from)) == kind) from = Prev(FText, from);
        while (to < n && KindAt(FText, to) == kind) to = Next(FText, to);
        Select(from, to);
      }
      FDragging = true;
      break;
    }
    case WM_MOUSEMOVE:
      if (FDragging) MoveCaret(IndexAt(m.XPos(), true), true);
      break;
    case WM_LBUTTONUP:
      FDragging = false;
      break;
    case WM_RBUTTONUP: {
      TPoint screen = ClientToScreen(m.Pos());
      Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), MakeLParam(screen.X, screen.Y));
      break;
    }
    default:
      break;
  }
}

void TCustomEdit::ShowContextMenu(TMessage& Message) {
  TNativeWindow* window = NativeWindow();
  if (!window) return;
  TPoint at;
  if (Message.LParam == -1) {
    // From the keyboard: under the caret.
    TRect caret = CaretRect();
    at = {caret.Left, caret.Bottom};
  } else {
    at = ScreenToClient({LoSmall(Message.LParam), HiSmall(Message.LParam)});
  }
  const bool editable = !FReadOnly;
  const bool copyable = HasSelection() && !FPasswordChar;
  struct TEntry {
    const char16_t* Caption;  // nullptr: a separator
    TEditAction Action;
    bool Enabled;
  };
  const TEntry entries[] = {
      {u"&Undo", eaUndo, editable && CanUndo()},
      {nullptr, eaUndo, false},
      {u"Cu&t", eaCut, editable && copyable},
      {u"&Copy", eaCopy, copyable},
      {u"&Paste", eaPaste, editable && !Backend().ClipboardText().empty()},
      {u"&Delete", eaDelete, editable && HasSelection()},
      {nullptr, eaUndo, false},
      {u"Select &All", eaSelectAll, SelLength() < Length(FText)},
  };
  std::vector<TPopupMenuItem> items;
  for (const TEntry& e : entries) items.push_back({e.Caption ? String(e.Caption) : String(), e.Enabled});
  TPoint offset = WindowClientOffset();
  TComponentTracker alive(this);
  Integer chosen = window->PopupMenu({at.X + offset.X, at.Y + offset.Y}, items);
  if (!alive.Alive() || chosen < 0 || chosen >= static_cast<Integer>(items.size())) return;
  const TEntry& entry = entries[chosen];
  if (!entry.Caption || !entry.Enabled) return;
  RunAction(entry.Action);
}

void TCustomEdit::RunAction(TEditAction Action) {
  switch (Action) {
    case eaUndo:
      Perform(WM_UNDO, 0, 0);
      break;
    case eaCut:
      Perform(WM_CUT, 0, 0);
      break;
    case eaCopy:
      Perform(WM_COPY, 0, 0);
      break;
    case eaPaste:
      Perform(WM_PASTE, 0, 0);
      break;
    case eaDelete:
      Perform(WM_CLEAR, 0, 0);
      break;
    case eaSelectAll:
      SelectAll();
      break;
  }
}

// ---- Focus, caret and input method

TNativeWindow* TCustomEdit::NativeWindow() const {
  TCustomForm* form = ParentForm();
  return form ? form->NativeWindow() : nullptr;
}

void TCustomEdit::FocusChanged(bool Focused) {
  TNativeWindow* window = NativeWindow();
  if (Focused) {
    RestartCaretBlink();
    if (window) window->SetImeFocus(true);
    UpdateImeArea();
  } else {
    StopCaretBlink();
    FDragging = false;
    FPendingHigh = 0;
    if (!FPreedit.empty()) {
      FPreedit.clear();
      TextChanged();
      ScrollToCaret();
    }
    if (window) {
      window->ResetIme();
      window->SetImeFocus(false);
    }
  }
  Invalidate();
}

void TCustomEdit::ImePreedit(const String& Text, Integer Cursor) {
  // Nothing can be typed here, or the composition would show a password.
  if (FReadOnly || FPasswordChar) return;
  FPreedit = Text;
  FPreeditCursor = Clamp(FPreedit, Cursor);
  if (InsidePair(FPreedit, FPreeditCursor)) --FPreeditCursor;
  TextChanged();
  ScrollToCaret();
  RestartCaretBlink();
  UpdateImeArea();
  Invalidate();
}

void TCustomEdit::EndComposition() {
  if (FPreedit.empty()) return;
  FPreedit.clear();
  TextChanged();
  if (TNativeWindow* window = NativeWindow()) window->ResetIme();
}

void TCustomEdit::RestartCaretBlink() {
  if (!Focused()) return;
  StopCaretBlink();
  FCaretOn = true;
  FCaretTimer = Backend().StartTimer(CaretBlinkMs, [this] { BlinkCaret(); });
}

void TCustomEdit::StopCaretBlink() {
  if (FCaretTimer) Backend().StopTimer(std::exchange(FCaretTimer, 0));
  FCaretOn = false;
}

void TCustomEdit::BlinkCaret() {
  // The focus went without telling us (the form was hidden, or we left it).
  if (!Focused()) {
    StopCaretBlink();
    Invalidate();
    return;
  }
  FCaretOn = !FCaretOn;
  InvalidateRect(CaretRect());
}

void TCustomEdit::UpdateImeArea() {
  if (!Focused()) return;
  TNativeWindow* window = NativeWindow();
  if (!window) return;
  TPoint offset = WindowClientOffset();
  window->SetImeCursorArea(CaretRect().Offset(offset.X, offset.Y));
}

// ---- Layout and painting

void TCustomEdit::TextChanged() { FShown.reset(); }

const TCustomEdit::TShownLine& TCustomEdit::Shown() const {
  if (FShown) return *FShown;
  auto line = std::make_unique<TShownLine>();
  line->PreeditStart = SelStart();
  if (FPasswordChar) {
    Integer count = 0;
    for (Integer i = 0; i < Length(FText); i = Next(FText, i)) ++count;
    line->Text.assign(static_cast<size_t>(count), FPasswordChar);
  } else {
    for (Char c : FText) line->Text += ShownChar(c);
    if (!FPreedit.empty()) {
      String preedit;
      for (Char c : FPreedit) preedit += ShownChar(c);
      line->Text.replace(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()), preedit);
    }
  }

  // UTF-8 for Pango; a lone surrogate becomes U+FFFD, as ToUtf8 has it.
  const String& s = line->Text;
  const Integer n = Length(s);
  line->Bytes.assign(static_cast<size_t>(n) + 1, 0);
  for (Integer i = 0; i < n; i = Next(s, i)) {
    line->Bytes[i] = static_cast<int>(line->Utf8.size());
    if (Next(s, i) == i + 2) line->Bytes[i + 1] = line->Bytes[i];
    line->Utf8 +=
        ToUtf8(std::u16string_view(s).substr(static_cast<size_t>(i), static_cast<size_t>(Next(s, i) - i)));
  }
  line->Bytes[n] = static_cast<int>(line->Utf8.size());

  TLayoutPtr layout = MakeLayout(TextContext(nullptr), line->Utf8, Font()->Handle(), nullptr);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  line->Height = logical.height;
  // One walk over the characters gives the left edge of each.
  line->X.assign(static_cast<size_t>(n) + 1, logical.width);
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  Integer i = 0;
  do {
    int byte = pango_layout_iter_get_index(iter);
    if (byte >= static_cast<int>(line->Utf8.size())) break;
    PangoRectangle extents;
    pango_layout_iter_get_char_extents(iter, &extents);
    while (i < n && line->Bytes[i] <= byte) line->X[i++] = PANGO_PIXELS(extents.x);
  } while (pango_layout_iter_next_char(iter));
  pango_layout_iter_free(iter);
  FShown = std::move(line);
  return *FShown;
}

Integer TCustomEdit::ShownIndex(Integer TextIndex) const {
  if (FPasswordChar) {
    Integer count = 0;
    for (Integer i = 0; i < TextIndex; i = Next(FText, i)) ++count;
    return count;
  }
  if (FPreedit.empty() || TextIndex <= SelStart()) return TextIndex;
  if (TextIndex < SelEnd()) return SelStart();
  return TextIndex - SelLength() + Length(FPreedit);
}

Integer TCustomEdit::TextIndex(Integer ShownIndex) const {
  if (FPasswordChar) {
    Integer i = 0;
    for (Integer k = 0; k < ShownIndex && i < Length(FText); ++k) i = Next(FText, i);
    return i;
  }
  if (FPreedit.empty() || ShownIndex <= SelStart()) return ShownIndex;
  if (ShownIndex < SelStart() + Length(FPreedit)) return SelStart();
  return ShownIndex - Length(FPreedit) + SelLength();
}

Integer TCustomEdit::ShownCaret() const {
  if (!FPreedit.empty() && !FPasswordChar) return Shown().PreeditStart + FPreeditCursor;
  return ShownIndex(FCaret);
}

Integer TCustomEdit::IndexAt(Integer X, bool Nearest) const {
  const TShownLine& line = Shown();
  const Integer x = X - TextMargin + FScrollX;
  const Integer n = Length(line.Text);
  Integer best = 0;
  for (Integer i = 0; i <= n; i = i < n ? Next(line.Text, i) : n + 1) {
    if (Nearest) {
      if (std::abs(line.X[i] - x) < std::abs(line.X[best] - x)) best = i;
    } else if (i < n && line.X[i] <= x) {
      best = i;
    }
  }
  return TextIndex(best);
}

Integer TCustomEdit::TextTop() const { return std::max(0, (ClientHeight() - Shown().Height) / 2); }

TRect TCustomEdit::CaretRect() const {
  Integer x = TextMargin + Shown().X[ShownCaret()] - FScrollX;
  Integer top = TextTop();
  return Rect(x, top, x + 1, std::min(ClientHeight(), top + Shown().Height));
}

void TCustomEdit::ScrollToCaret() {
  const TShownLine& line = Shown();
  const Integer width = std::max(1, ClientWidth() - 2 * TextMargin);
  const Integer caret = line.X[ShownCaret()];
  if (caret - FScrollX > width - 1) FScrollX = caret - (width - 1);
  if (caret < FScrollX) FScrollX = caret;
  // No empty room after the text while some of it is scrolled away; the
  // caret after the last character takes one pixel.
  FScrollX = std::clamp(FScrollX, 0, std::max(0, line.X.back() + 1 - width));
}

void TCustomEdit::PaintWindow(HDC DC) {
  cairo_t* cr = DC->Cairo();
  const TRect client = ClientRect();
  Fill(cr, client, ColorRef(Color()));
  const TShownLine& line = Shown();
  const Integer x0 = TextMargin - FScrollX;
  const Integer top = TextTop();
  const COLORREF text = ColorRef(Enabled() ? Font()->Color() : clGrayText);
  HFONT font = Font()->Handle();

  PangoAttrList* attrs = pango_attr_list_new();
  if (font->Underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font->StrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, TextMargin, 0, std::max(0, client.Width() - 2 * TextMargin), client.Height());
  cairo_clip(cr);
  if (HasSelection() && FPreedit.empty() && (Focused() || !FHideSelection)) {
    Integer from = ShownIndex(SelStart()), to = ShownIndex(SelEnd());
    Fill(cr, Rect(x0 + line.X[from], top, x0 + line.X[to], top + line.Height), ColorRef(clHighlight));
    COLORREF selected = ColorRef(clHighlightText);
    pango_attr_list_insert(
        attrs, Ranged(pango_attr_foreground_new(Channel(GetRValue(selected)), Channel(GetGValue(selected)),
                                                Channel(GetBValue(selected))),
                      line.Bytes[from], line.Bytes[to]));
  }
  if (!FPreedit.empty() && !FPasswordChar) {
    pango_attr_list_insert(
        attrs, Ranged(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), line.Bytes[line.PreeditStart],
                      line.Bytes[line.PreeditStart + Length(FPreedit)]));
  }
  TLayoutPtr layout = MakeLayout(TextContext(cr), line.Utf8, font, attrs);
  pango_attr_list_unref(attrs);
  cairo_new_path(cr);
  SetSource(cr, text);
  cairo_move_to(cr, x0, top);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
  if (FCaretOn && Focused()) Fill(cr, CaretRect(), text);
}

void RegisterEditClasses() {
  RegisterClass<TCustomEdit>();
  auto edit = RegisterClass<TEdit>();
  edit.Object("Font", &TEdit::Font);
  PublishEditProperties(
      edit, [](TClassBuilder<TEdit>& B) { B.Property("Text", &TEdit::Text, &TEdit::SetTextProp); });
}
