/*
 * Implements the control that can hold others: it routes messages to its children, lays them out,
 * paints them and finds the next one to focus. Plain children are painted through the parent's
 * WM_PAINT, windowed ones after it by PaintTree, so windowed ones lie on top and are hit first.
 * FTabList holds the windowed ones again, in an order of its own for the keyboard. CreateWnd
 * stores the styles and measures the frame into FClientInset, on which the client area, the
 * origins and the invalidated areas all depend.
 */
#include <algorithm>

#include "controls/Controls.h"
#include "controls/Forms.h"

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() { DestroyChildren(); }

void TWinControl::DestroyChildren() {
  // Child controls go with their window, as they can't live without it.
  while (!FWinControls.empty() || !FControls.empty()) {
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    // Taking the child out first shortens the list, which is what ends the loop, and does so while
    // the child is still a whole object.
    RemoveControl(c);
    delete c;
  }
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: {
      TWMPaint m(Message);
      WMPaint(m);
      break;
    }
    case WM_NCCALCSIZE: {
      TWMNCCalcSize m(Message);
      WMNCCalcSize(m);
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TWMKey m(Message);
      WMKeyDown(m);
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      TWMKey m(Message);
      WMKeyUp(m);
      break;
    }
    case WM_CHAR: {
      TWMKey m(Message);
      WMChar(m);
      break;
    }
    case CM_ENTER:
      CMEnter(Message);
      break;
    case CM_EXIT:
      CMExit(Message);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      // A plain child has no window to receive mouse messages, so its parent passes them on. The
      // control handles a message itself only when no such child takes it.
      if (!IsControlMouseMsg(Message)) inherited::Dispatch(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      // Each level tells only its direct children. A child that changes in turn can tell its own,
      // and so the change travels down the tree.
      for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTFONTCHANGED, 0, 0);
      Invalidate();
      break;
    case CM_COLORCHANGED:
      for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTCOLORCHANGED, 0, 0);
      Invalidate();
      break;
    case CM_BIDIMODECHANGED:
      for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
      Invalidate();
      break;
    // These end here and do not reach the inherited handler.
    case WM_NCPAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      break;
    default:
      inherited::DefaultHandler(Message);
  }
}

Integer TWinControl::ControlCount() const { return static_cast<Integer>(FControls.size() + FWinControls.size()); }

TControl* TWinControl::Controls(Integer Index) const {
  auto i = static_cast<size_t>(Index);
  if (i < FControls.size()) return FControls[i];
  // Plain children are numbered before windowed ones: with two plain and three windowed, index 3
  // is the second windowed one (3 - 2 = 1). An index out of range, negative ones included, makes
  // at() throw.
  return FWinControls.at(i - FControls.size());
}

void TWinControl::InsertControl(TControl* AControl) {
  // The parent must be set before the steps below, as HandleNeeded and Invalidate look it up.
  AControl->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
    // If this window is not made yet, CreateWnd does this later for all windowed children.
    if (FHandleAllocated) w->HandleNeeded();
  } else {
    FControls.push_back(AControl);
  }
  AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
  AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  AControl->Perform(CM_SHOWHINTCHANGED, 0, 0);
  AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  AControl->Invalidate();
  if (AControl->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  // Must come while FParent is still set, since the request travels up through the parent; later
  // the vacated place would not be repainted.
  AControl->Invalidate();
  if (TCustomForm* form = ParentForm()) form->ControlRemoved(AControl);
  // By address: a child that is being destroyed is no longer a TWinControl.
  auto erase = [AControl](auto& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [AControl](TControl* c) { return c == AControl; }),
               list.end());
  };
  erase(FControls);
  erase(FWinControls);
  erase(FTabList);
  AControl->FParent = nullptr;
  if (AControl->Align() != alNone) Realign();
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Children are filtered by owner, so one that sits here but belongs to another component is
    // not reported.
    if (c->Owner() == Root) Proc(c);
  }
  if (Root == this) inherited::GetChildren(Proc, Root);
}

// Pos is in this control's client coordinates. The answer is the topmost fitting child, or null
// when none fits.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls,
                                    bool AllLevels) const {
  auto fits = [&](TControl* c) {
    return c->Visible() && (AllowDisabled || c->Enabled()) && c->BoundsRect().Contains(Pos);
  };
  if (AllowWinControls) {
    // Both lists are searched from the back, because what is painted last lies on top.
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it) {
      TWinControl* w = *it;
      if (!fits(w)) continue;
      if (AllLevels) {
        // Going through screen coordinates takes the child's position and frame into account.
        TPoint inner = w->ScreenToClient(ClientToScreen(Pos));
        if (TControl* deeper = w->ControlAtPos(inner, AllowDisabled, true, true)) return deeper;
      }
      // With nothing fitting inside it, the windowed child itself is the answer.
      return w;
    }
  }
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    if (fits(*it)) return *it;
  }
  return nullptr;
}

Integer TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The range is taken after the removal. Among four siblings three remain, so a Value of 9
  // becomes 3 and puts the control last, and a negative one puts it first.
  auto pos = static_cast<size_t>(std::clamp<Integer>(Value, 0, static_cast<Integer>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), this);
}

bool TWinControl::Focused() const {
  TCustomForm* f = ParentForm();
  return f && f->ActiveControl() == this && f->Active();
}

bool TWinControl::CanFocus() const {
  // One hidden or disabled ancestor is enough to keep the focus away.
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return ParentForm() != nullptr;
}

void TWinControl::SetFocus() {
  TCustomForm* f = ParentForm();
  if (!f || !CanFocus()) throw Exception(u"Cannot focus a disabled or invisible window");
  f->FocusControl(this);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward) const {
  std::vector<TWinControl*> order;
  // Lists the tree depth first: a control comes directly before its own children, and siblings
  // keep their FTabList order.
  std::function<void(const TWinControl*)> collect = [&](const TWinControl* w) {
    for (TWinControl* c : w->FTabList) {
      order.push_back(c);
      collect(c);
    }
  };
  collect(this);
  if (order.empty()) return nullptr;
  auto start = std::find(order.begin(), order.end(), CurControl);
  size_t n = order.size();
  // Without a known CurControl the search starts one step outside the list. With four controls,
  // forward starts at 3 and steps to (3 + 1) % 4 = 0, while backward starts at 0 and steps to (0 +
  // 4 - 1) % 4 = 3.
  size_t i = start == order.end() ? (GoForward ? n - 1 : 0) : static_cast<size_t>(start - order.begin());
  for (size_t k = 0; k < n; ++k) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero.
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = order[i];
    // After n steps all have been tried once. CurControl is never returned, so null means there is
    // no other place to go.
    if (c != CurControl && c->TabStop() && c->CanFocus()) return c;
  }
  return nullptr;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return ToHandle(this);
}

void TWinControl::HandleNeeded() {
  if (FHandleAllocated) return;
  if (Parent()) Parent()->HandleNeeded();
  CreateWnd();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Style = Parent() ? WS_CHILD : WS_POPUP;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (Visible()) Params.Style |= WS_VISIBLE;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // The styles must be stored before CalcClientInset, since WMNCCalcSize derives the border from
  // them.
  FStyle = params.Style;
  FExStyle = params.ExStyle;
  // Set before the children are visited: each child asks its parent for a handle first, and
  // without the flag that would lead back here without end.
  FHandleAllocated = true;
  CalcClientInset();
  for (TWinControl* w : FWinControls) w->HandleNeeded();
}

void TWinControl::CalcClientInset() {
  TRect r = Rect(0, 0, Width(), Height());
  TRect before = r;
  // The handler shrinks r in place from the whole window to the client area.
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
  // Not a rectangle but the frame's thickness on each side: a 100 by 50 window whose client area
  // is (2, 2, 98, 48) gives (2, 2, 2, 2).
  TRect inset{r.Left - before.Left, r.Top - before.Top, before.Right - r.Right, before.Bottom - r.Bottom};
  if (inset != FClientInset) {
    FClientInset = inset;
    Invalidate();
  }
}

void TWinControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  // A plain child window has no frame unless its style asks for one.
  TRect& r = Message.FirstRect();
  // A client edge wins over a plain border when both styles are set.
  Integer border = (FExStyle & WS_EX_CLIENTEDGE) ? 2 : (FStyle & WS_BORDER) ? 1 : 0;
  r = Rect(r.Left + border, r.Top + border, r.Right - border, r.Bottom - border);
  Message.Result = 0;
}

TRect TWinControl::ClientRect() const {
  // The lower limit matters for tiny controls: a width of 3 with a frame of 2 on both sides gives
  // 0, not -1.
  return Rect(0, 0, std::max(0, Width() - FClientInset.Left - FClientInset.Right),
              std::max(0, Height() - FClientInset.Top - FClientInset.Bottom));
}

TPoint TWinControl::ClientOrigin() const {
  TPoint p = inherited::ClientOrigin();
  return {p.X + FClientInset.Left, p.Y + FClientInset.Top};
}

TPoint TWinControl::WindowOrigin() const {
  TPoint p = WindowClientOffset();
  // The offset found is that of the client area, so taking off the frame leads back to the
  // window's outer corner.
  return {p.X - FClientInset.Left, p.Y - FClientInset.Top};
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TRect oldClient = ClientRect();
  Integer oldW = Width(), oldH = Height();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A mere move changes nothing for the children, whose positions are relative to this control.
  if (Width() == oldW && Height() == oldH) return;
  if (FHandleAllocated) CalcClientInset();
  TRect newClient = ClientRect();
  // During loading the children's bounds are taken as they are, so growth of the parent must not
  // shift them.
  if (!ComponentState().Contains(csLoading)) {
    Integer dw = newClient.Width() - oldClient.Width();
    Integer dh = newClient.Height() - oldClient.Height();
    // A copy, so that a child that changes the lists from ParentResized does not disturb the loop.
    std::vector<TControl*> children;
    for (Integer i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
    for (TControl* c : children) c->ParentResized(dw, dh);
  }
  Realign();
}

void TWinControl::Realign() {
  // The level keeps a layout from starting again on the same control while it is moving children.
  // During loading the call is dropped, and Loaded makes up for it.
  if (ComponentState().Contains(csLoading) || FAlignLevel > 0) return;
  ++FAlignLevel;
  try {
    TRect r = ClientRect();
    AlignControls(nullptr, r);
  } catch (...) {
    // Without this, one exception would leave the level raised and block every later layout.
    --FAlignLevel;
    throw;
  }
  --FAlignLevel;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // The order decides who gets the corners: top and bottom children take the full width, left and
  // right ones share the height that remains, and client ones get the rest. In 200 by 100, a top
  // child 20 high and a left one 50 wide leave 150 by 80 at (50, 20).
  static constexpr TAlign kOrder[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign kind : kOrder) {
    std::vector<TControl*> list;
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->Align() == kind && c->Visible()) list.push_back(c);
    }
    // Nearest the edge first.
    std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
      switch (kind) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        // Client children have no edge to compare, and the stable sort keeps them in child order.
        default: return false;
      }
    });
    for (TControl* c : list) {
      TMargins none;
      none.SetLeft(0), none.SetTop(0), none.SetRight(0), none.SetBottom(0);
      const TMargins& m = c->AlignWithMargins() ? *c->Margins() : none;
      Integer ml = m.Left(), mt = m.Top(), mr = m.Right(), mb = m.Bottom();
      Integer w = c->Width(), h = c->Height();
      switch (kind) {
        case alTop:
          c->SetBounds(Rect.Left + ml, Rect.Top + mt, Rect.Width() - ml - mr, h);
          // The height is read again after SetBounds, since the control may have settled on one
          // other than h.
          Rect.Top += c->Height() + mt + mb;
          break;
        case alBottom:
          c->SetBounds(Rect.Left + ml, Rect.Bottom - mb - h, Rect.Width() - ml - mr, h);
          Rect.Bottom -= c->Height() + mt + mb;
          break;
        case alLeft:
          c->SetBounds(Rect.Left + ml, Rect.Top + mt, w, Rect.Height() - mt - mb);
          Rect.Left += c->Width() + ml + mr;
          break;
        case alRight:
          c->SetBounds(Rect.Right - mr - w, Rect.Top + mt, w, Rect.Height() - mt - mb);
          Rect.Right -= c->Width() + ml + mr;
          break;
        default:
          // Rect is not reduced here, so several client children get the same place, less their
          // margins.
          c->SetBounds(Rect.Left + ml, Rect.Top + mt, Rect.Width() - ml - mr, Rect.Height() - mt - mb);
          break;
      }
    }
  }
}

void TWinControl::Invalidate() {
  if (!Visible() && Parent()) return;
  // In client coordinates the frame begins at negative positions. With a frame of 2 around 100 by
  // 50 this is (-2, -2, 98, 48), which InvalidateRect shifts back to the whole window.
  InvalidateRect(Rect(-FClientInset.Left, -FClientInset.Top, Width() - FClientInset.Left,
                      Height() - FClientInset.Top));
}

void TWinControl::InvalidateFrame() {
  if (!Parent() || !Visible()) return;
  Parent()->InvalidateRect(BoundsRect());
}

void TWinControl::InvalidateRect(const TRect& R) {
  if (!Parent() || !Visible()) return;
  // R goes from client to window coordinates and is cut to the window, then moves by Left and Top
  // into the parent's client coordinates. Each parent repeats this on the way up.
  TRect window = R.Offset(FClientInset.Left, FClientInset.Top).Intersect(Rect(0, 0, Width(), Height()));
  Parent()->InvalidateRect(window.Offset(Left(), Top()));
}

void TWinControl::Loaded() {
  // This has to come first: it clears csLoading, and Realign does nothing while that is set.
  inherited::Loaded();
  Realign();
}

namespace {
// The cairo context the form is painting with, for GetWindowDC.
struct TPaintScope {
  cairo_t* Cairo = nullptr;
  TRect Clip;
};
// Tells GetWindowDC, while a paint runs, where to draw and how far. A null Cairo means that no
// paint is under way.
TPaintScope gPaint;
}  // namespace

cairo_t* CurrentPaintCairo(TRect* Clip) {
  if (Clip) *Clip = gPaint.Clip;
  return gPaint.Cairo;
}

void TWinControl::PaintTree(cairo_t* Cairo, const TRect& Clip) {
  // The topmost control is the origin of all coordinates used here; the others are placed by their
  // offset in its window.
  TPoint off = Parent() ? WindowOrigin() : TPoint{};
  TRect window = Bounds(off.X, off.Y, Width(), Height());
  TRect windowClip = window.Intersect(Clip);
  if (windowClip.IsEmpty()) return;
  // Painting nests, and each child sets its own scope, so the outer one is put back on both ways
  // out.
  TPaintScope saved = gPaint;
  gPaint = {Cairo, windowClip};
  try {
    // The frame is painted before the client area, and only where there is one.
    if (FClientInset != TRect{}) Perform(WM_NCPAINT, 1, 0);
    TRect client = ClientRect().Offset(off.X + FClientInset.Left, off.Y + FClientInset.Top);
    TRect clientClip = client.Intersect(Clip);
    if (!clientClip.IsEmpty()) {
      {
        // The clip is made relative to the client area's corner. The inner block ends this context
        // before the windowed children draw on the same cairo context.
        TDeviceContext dc(Cairo, {client.Left, client.Top}, clientClip.Offset(-client.Left, -client.Top));
        Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
      }
      // Paint handlers may add or remove children, so the loop runs over a copy.
      std::vector<TWinControl*> children = FWinControls;
      for (TWinControl* w : children) {
        // Handing down the client clip keeps a child from painting over this control's frame.
        if (w->Visible()) w->PaintTree(Cairo, clientClip);
      }
    }
  } catch (...) {
    gPaint = saved;
    throw;
  }
  gPaint = saved;
}

void TWinControl::WMPaint(TWMPaint& Message) {
  if (!Message.DC()) return;
  PaintWindow(Message.DC());
  PaintControls(Message.DC());
}

void TWinControl::PaintControls(HDC DC) {
  const TRect& clip = DC->ClipRect();
  std::vector<TControl*> children = FControls;
  for (TControl* c : children) {
    if (!c->Visible()) continue;
    TRect area = c->BoundsRect().Intersect(clip);
    if (area.IsEmpty()) continue;
    // A child at (10, 10) whose area to paint is (10, 10, 30, 30) sees it as (0, 0, 20, 20), with
    // its own corner as the origin.
    TDeviceContext child(DC->Cairo(), {c->Left(), c->Top()}, area.Offset(-c->Left(), -c->Top()));
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&child), 0);
  }
}

void TWinControl::DoEnter() { FOnEnter(this); }
void TWinControl::DoExit() { FOnExit(this); }
void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::KeyDown(Word& Key, TShiftState Shift) { FOnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(Word& Key, TShiftState Shift) { FOnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(Char& Key) { FOnKeyPress(this, Key); }

void TWinControl::WMKeyDown(TWMKey& Message) {
  Word key = Message.CharCode();
  // The key handler may destroy this very control; the tracker notices, and then no member may be
  // touched any more.
  TComponentTracker alive(this);
  KeyDown(key, KeyDataToShift(Message.KeyData()));
  if (!alive.Alive()) return;
  // A key set to 0 is swallowed: the control's own handling never sees it.
  if (key == 0) return;
  // The handler may also have replaced the key by another, and the default handling has to see
  // that one.
  Message.SetCharCode(key);
  DefaultHandler(Message.Msg);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
  Word key = Message.CharCode();
  TComponentTracker alive(this);
  KeyUp(key, KeyDataToShift(Message.KeyData()));
  // As in WMKeyDown: stop if the control is gone or the key was used up.
  if (!alive.Alive() || key == 0) return;
  Message.SetCharCode(key);
  DefaultHandler(Message.Msg);
}

void TWinControl::WMChar(TWMKey& Message) {
  Char key = static_cast<Char>(Message.CharCode());
  TComponentTracker alive(this);
  KeyPress(key);
  if (!alive.Alive() || key == 0) return;
  Message.SetCharCode(key);
  DefaultHandler(Message.Msg);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  TControl* capture = GetCaptureControl();
  TWMMouse m(Message);
  // A plain child that holds the capture gets the message even when the pointer is outside it. If
  // the capture is elsewhere, no child is looked for and this control keeps the message.
  if (capture && capture->Parent() == this) {
    target = capture;
  } else if (!capture) {
    target = ControlAtPos(m.Pos(), false);
  }
  if (!target || dynamic_cast<TWinControl*>(target)) return false;
  // The position is made relative to the child: (30, 40) over a child at (10, 15) becomes (20,
  // 25).
  TPoint local{m.XPos() - target->Left(), m.YPos() - target->Top()};
  Message.Result = target->Perform(Message.Msg, Message.WParam, MakeLParam(local.X, local.Y));
  return true;
}
