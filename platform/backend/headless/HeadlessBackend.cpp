/*
 * Plays the desktop's part for forms, with no display behind it. Calls from a form change a
 * window's fields and may answer at once through its sink, while injected input goes to the sink
 * and then drains the backend's queue, so its effects are in place when the call returns. The
 * queue is the posted work plus each window's pending update flag, run one item at a time by
 * HandleMessage. Timers stand apart: they fire only inside AdvanceTime, which moves the virtual
 * clock. Windows and web views reach the backend through gHeadless and still work, with less
 * recorded, when it is null.
 */
#include "backend/headless/HeadlessBackend.h"

#include <cairo.h>

#include <algorithm>

namespace {
// Not an owner. Headless() sets it, and the destructor of the backend it points to clears it, so
// users must test it for null.
THeadlessBackend* gHeadless = nullptr;
}  // namespace

THeadlessWindow::THeadlessWindow(INativeWindowSink& Sink) : FSink(Sink) {}

// The backend lists windows by raw pointer, so a window must take itself out, or HandleMessage
// would call a dead one.
THeadlessWindow::~THeadlessWindow() {
  if (gHeadless) {
    auto& list = gHeadless->FWindows;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// While maximised, new bounds are only kept for the later restore and the window stays
// screen-sized. The form made this call itself, so it gets no NativeConfigure.
void THeadlessWindow::SetBounds(const TRect& ScreenBounds) {
  if (FState == wsMaximized) {
    FNormalBounds = ScreenBounds;
    return;
  }
  FBounds = ScreenBounds;
  FNormalBounds = ScreenBounds;
}

void THeadlessWindow::Show(bool Activate) {
  FVisible = true;
  if (Activate) FSink.NativeActivate(true);
}

void THeadlessWindow::SetState(TWindowState State) {
  // This window manager does as it is asked, at once. A minimised window
  // comes back as it was before, then takes State.
  const TWindowState from = FState == wsMinimized ? FBeforeMinimize : FState;
  if (State == wsMinimized) {
    // A second minimise must not overwrite the remembered state with wsMinimized, or the restore
    // would lose track of the bounds to return to.
    if (FState != wsMinimized) FBeforeMinimize = FState;
    FState = wsMinimized;
    FSink.NativeStateChanged(FState);
    return;
  }
  if (State == wsMaximized && from == wsNormal) {
    FNormalBounds = FBounds;
    TSize screen = gHeadless ? gHeadless->ScreenSize() : TSize{1920, 1080};
    FBounds = Rect(0, 0, screen.cx, screen.cy);
  } else if (State == wsNormal && from == wsMaximized) {
    FBounds = FNormalBounds;
  }
  FState = State;
  FSink.NativeStateChanged(FState);
  // Bounds are reported only when they may differ from those before minimising. Maximised,
  // minimised, then wsNormal gives from = wsMaximized, so the normal bounds return and are
  // reported; normal, minimised, then wsNormal reports the state alone.
  if (from != State) FSink.NativeConfigure(FBounds);
}

void THeadlessWindow::BeginMoveDrag(TPoint Screen, TMouseButton) {
  FDrags.push_back({2 /* HTCAPTION */, Screen});
}

void THeadlessWindow::BeginResizeDrag(Integer HitCode, TPoint Screen, TMouseButton) {
  FDrags.push_back({HitCode, Screen});
}

std::unique_ptr<TNativeWebView> THeadlessWindow::CreateWebView() {
  auto view = std::make_unique<THeadlessWebView>(gHeadless && gHeadless->FWebViewsAwaitFirstPage);
  if (gHeadless) gHeadless->FWebViews.push_back(view.get());
  return view;
}

void THeadlessWindow::PreloadWebView(const String& Url) {
  if (!gHeadless) return;
  ++gHeadless->FWebViewPreloads;
  gHeadless->FPreloadedUrl = Url;
}

void THeadlessWindow::SetFullScreen(bool FullScreen) {
  // Like maximising, full screen keeps the bounds to come back to.
  if (FullScreen != FFullScreen) {
    // A maximised window already holds its normal bounds; saving FBounds here would replace them
    // with the screen's size.
    if (FullScreen && FState == wsNormal) FNormalBounds = FBounds;
    FFullScreen = FullScreen;
    TSize screen = gHeadless ? gHeadless->ScreenSize() : TSize{1920, 1080};
    FBounds = FullScreen || FState == wsMaximized ? Rect(0, 0, screen.cx, screen.cy) : FNormalBounds;
    FSink.NativeFullScreenChanged(FFullScreen);
    FSink.NativeConfigure(FBounds);
    return;
  }
  // A request for the mode already in force is still answered, but with no change of bounds.
  FSink.NativeFullScreenChanged(FFullScreen);
}

void THeadlessWindow::AfterInput() {
  if (gHeadless) gHeadless->ProcessMessages();
}

void THeadlessWindow::MouseMove(Integer X, Integer Y, TShiftState Shift) {
  FCursor = FSink.NativeCursorAt({X, Y});
  FSink.NativeMouseMove({X, Y}, Shift);
  AfterInput();
}

void THeadlessWindow::MouseDown(TMouseButton Button, Integer X, Integer Y, TShiftState Shift, bool Double) {
  // The pressed button counts as held in its own press, so a plain left click arrives with ssLeft
  // in Shift. MouseUp adds nothing.
  Shift.Include(Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle);
  FSink.NativeMouseDown(Button, {X, Y}, Shift, Double);
  AfterInput();
}

void THeadlessWindow::MouseUp(TMouseButton Button, Integer X, Integer Y, TShiftState Shift) {
  FSink.NativeMouseUp(Button, {X, Y}, Shift);
  AfterInput();
}

void THeadlessWindow::Click(Integer X, Integer Y) {
  MouseMove(X, Y);
  MouseDown(mbLeft, X, Y);
  MouseUp(mbLeft, X, Y);
}

bool THeadlessWindow::AccessibleAction(TAccessibleId Id, Integer Index) {
  bool done = FSink.NativeAccessibleAction(Id, Index);
  AfterInput();
  return done;
}

bool THeadlessWindow::AccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text) {
  bool done = FSink.NativeAccessibleReplaceText(Id, Start, End, Text);
  AfterInput();
  return done;
}

void THeadlessWindow::MouseLeave() {
  FSink.NativeMouseLeave();
  AfterInput();
}

void THeadlessWindow::KeyDown(Word Key, TShiftState Shift, bool Repeat) {
  FSink.NativeKeyDown(Key, Shift, Repeat);
  AfterInput();
}

void THeadlessWindow::KeyUp(Word Key, TShiftState Shift) {
  FSink.NativeKeyUp(Key, Shift);
  AfterInput();
}

void THeadlessWindow::Char(::Char C) {
  FSink.NativeChar(C);
  AfterInput();
}

// Letters follow Shift and Ctrl: 'A' (65) gives 97 alone, 65 with Shift and 1 with Ctrl. Digits
// and space give no character with Ctrl, and Alt suppresses the character for any key. The
// key-down's consequences have run before the character is sent.
void THeadlessWindow::Key(Word Key, TShiftState Shift) {
  KeyDown(Key, Shift);
  ::Char c = 0;
  bool ctrl = Shift.Contains(ssCtrl);
  if (Key == 8 || Key == 13 || Key == 27 || Key == 9) {
    c = static_cast<::Char>(Key);
  } else if (Key >= 'A' && Key <= 'Z') {
    c = ctrl ? static_cast<::Char>(Key - 'A' + 1)
             : static_cast<::Char>(Shift.Contains(ssShift) ? Key : Key - 'A' + 'a');
  } else if ((Key >= '0' && Key <= '9') || Key == ' ') {
    if (!ctrl) c = static_cast<::Char>(Key);
  }
  if (c != 0 && !Shift.Contains(ssAlt)) Char(c);
  KeyUp(Key, Shift);
}

// Each character gets a key-down but no key-up, and pending work runs once after the whole text,
// not between characters.
void THeadlessWindow::Type(const String& Text) {
  for (::Char c : Text) {
    FSink.NativeKeyDown(229 /* VK_PROCESSKEY */, {}, false);
    FSink.NativeChar(c);
  }
  AfterInput();
}

void THeadlessWindow::ImePreedit(const String& Text, Integer Cursor) {
  FSink.NativeImePreedit(Text, Cursor);
  AfterInput();
}

void THeadlessWindow::WmClose() {
  FSink.NativeCloseRequest();
  AfterInput();
}

void THeadlessWindow::WmSetState(TWindowState State) {
  if (State == FState) return;
  if (State == wsMinimized) {
    FBeforeMinimize = FState;
    FState = State;
    FSink.NativeStateChanged(State);
  } else if (State == wsMaximized) {
    // Coming from minimised, FNormalBounds is left as it was; only a normal window's current
    // bounds are the ones to restore.
    if (FState == wsNormal) FNormalBounds = FBounds;
    FState = State;
    TSize screen = gHeadless ? gHeadless->ScreenSize() : TSize{1920, 1080};
    FBounds = Rect(0, 0, screen.cx, screen.cy);
    FSink.NativeStateChanged(State);
    FSink.NativeConfigure(FBounds);
  } else {
    bool wasMax = FState == wsMaximized;
    FState = State;
    if (wasMax) FBounds = FNormalBounds;
    FSink.NativeStateChanged(State);
    if (wasMax) FSink.NativeConfigure(FBounds);
  }
  AfterInput();
}

void THeadlessWindow::WmConfigure(const TRect& ScreenBounds) {
  FBounds = ScreenBounds;
  // Moving a normal window also moves the place it restores to; in other states the earlier normal
  // bounds are kept.
  if (FState == wsNormal) FNormalBounds = ScreenBounds;
  FSink.NativeConfigure(ScreenBounds);
  AfterInput();
}

void THeadlessWindow::SetActive(bool Active) {
  FSink.NativeActivate(Active);
  AfterInput();
}

void THeadlessWindow::SettingsChanged() {
  FSink.NativeSettingsChanged();
  AfterInput();
}

TCursor THeadlessWindow::CursorAt(Integer X, Integer Y) { return FSink.NativeCursorAt({X, Y}); }

void THeadlessWindow::RunUpdate() {
  if (!FUpdatePending) return;
  // Cleared before painting, so an update the form schedules while painting stays pending and gets
  // its own turn.
  FUpdatePending = false;
  FSink.NativeUpdate();
}

cairo_surface_t* THeadlessWindow::Snapshot() {
  if (gHeadless) gHeadless->ProcessMessages();
  // Does nothing if the queue has already painted this window; it matters when there is no backend
  // to drain.
  RunUpdate();
  return FSink.NativeBackBuffer();
}

std::uint32_t THeadlessWindow::Pixel(Integer X, Integer Y) {
  cairo_surface_t* s = Snapshot();
  if (!s) return 0;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Takes logical coordinates: at scale 2, X = 10 reads column 20. The range check comes after
  // scaling because width and height are in surface pixels. Outside points and a missing buffer
  // give 0, the same value as black.
  X *= FScale;
  Y *= FScale;
  if (X < 0 || Y < 0 || X >= w || Y >= h) return 0;
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(data + Y * stride + X * 4);
  return px & 0xFFFFFF;
}

THeadlessWebView::~THeadlessWebView() {
  if (gHeadless) {
    auto& list = gHeadless->FWebViews;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void THeadlessWebView::Navigate(const String& Url) {
  FNavigations.push_back(Url);
  FLoading = true;
  // The hook runs after the address is recorded and loading is set, so it can already see both.
  // Loading then lasts until FinishLoad or SetLoading ends it.
  if (gHeadless && gHeadless->FNavigationHook) gHeadless->FNavigationHook(Url);
}

void THeadlessWebView::SetZoom(Integer Percent) {
  FZoom = Percent;
  FCalls.push_back("zoom " + std::to_string(Percent));
}

void THeadlessWebView::Find(const String& Text) { FCalls.push_back("find " + ToUtf8(Text)); }

void THeadlessWebView::ShowNotice(const String& Text) { FCalls.push_back("notice " + ToUtf8(Text)); }

void THeadlessWebView::FinishLoad() {
  // Worked out before the flag is cleared, since only a visible view still waiting for its first
  // page newly appears. The sink hears committed, shown, finished, in that order, and FSink is
  // tested each time because a callback may detach it.
  const bool comesOnScreen = FAwaitingFirstPage && FVisible;
  FAwaitingFirstPage = false;
  FLoading = false;
  if (FSink && !FNavigations.empty()) FSink->WebPageCommitted(FNavigations.back());
  if (FSink && comesOnScreen) FSink->WebViewShown();
  if (FSink && !FNavigations.empty()) FSink->WebLoadFinished(FNavigations.back());
}

THeadlessBackend::THeadlessBackend() = default;

THeadlessBackend::~THeadlessBackend() {
  // Another backend may have become the current one; destroying an older one must not clear its
  // pointer.
  if (gHeadless == this) gHeadless = nullptr;
}

std::unique_ptr<TNativeWindow> THeadlessBackend::CreateWindow(INativeWindowSink& Sink) {
  auto w = std::make_unique<THeadlessWindow>(Sink);
  FWindows.push_back(w.get());
  return w;
}

TTimerHandle THeadlessBackend::StartTimer(Cardinal IntervalMs, std::function<void()> Tick) {
  TTimerHandle h = FNextTimer++;
  // An interval of 0 counts as 1 ms, here and in AdvanceTime; otherwise the timer would stay due
  // and the clock could never pass it.
  FTimers[h] = {IntervalMs, FNow + std::max<Cardinal>(IntervalMs, 1), std::move(Tick)};
  return h;
}

void THeadlessBackend::StopTimer(TTimerHandle Handle) { FTimers.erase(Handle); }

bool THeadlessBackend::HandleMessage() {
  if (!FPosted.empty()) {
    // Taken off the queue before it runs, because the work may post more or handle messages itself
    // and must not meet itself again.
    auto work = std::move(FPosted.front());
    FPosted.pop_front();
    work();
    return true;
  }
  for (THeadlessWindow* w : FWindows) {
    if (w->UpdatePending()) {
      w->RunUpdate();
      // Returns after one paint, since painting runs form code that may change FWindows and
      // invalidate this loop.
      return true;
    }
  }
  return false;
}

bool THeadlessBackend::MessagesPending() {
  if (!FPosted.empty()) return true;
  return std::any_of(FWindows.begin(), FWindows.end(), [](THeadlessWindow* w) { return w->UpdatePending(); });
}

// Also runs work added along the way, so work that always posts itself again would keep this from
// returning.
void THeadlessBackend::ProcessMessages() {
  while (HandleMessage()) {
  }
}

// A 100 ms timer started at 0 ticks at 100 and 200 during AdvanceTime(250), leaving the clock at
// 250 and the next tick due at 300. A tick due exactly at the end still fires; among equal due
// times the lowest handle goes first.
void THeadlessBackend::AdvanceTime(Cardinal Ms) {
  Int64 end = FNow + Ms;
  ProcessMessages();
  for (;;) {
    auto next = std::min_element(FTimers.begin(), FTimers.end(),
                                 [](auto& a, auto& b) { return a.second.Due < b.second.Due; });
    if (next == FTimers.end() || next->second.Due > end) break;
    FNow = next->second.Due;
    next->second.Due += std::max<Cardinal>(next->second.Interval, 1);
    // Copied, and the next due time set beforehand, because a tick may stop its own timer and so
    // destroy the stored function and its entry.
    auto tick = next->second.Tick;
    tick();
    ProcessMessages();
  }
  FNow = end;
}

Integer THeadlessBackend::MessageBox(TNativeWindow* Owner, const String& Text, const String& Caption,
                                     Cardinal Type) {
  FMessageBoxes.push_back({Owner, Text, Caption, Type});
  if (FHook) FHook(FMessageBoxes.back());
  // Read after the hook, so the hook can still choose the answer for this very box.
  return FAnswer;
}

bool THeadlessBackend::ShellOpen(const String& Uri) {
  FShellOpens.push_back(Uri);
  return !FShellFails;
}

void THeadlessBackend::SetCaretBlink(const TCaretBlink& Value) {
  FCaretBlink = Value;
  // Loops over a copy because SettingsChanged also runs pending work, and a window created there
  // would grow FWindows.
  for (THeadlessWindow* w : std::vector<THeadlessWindow*>(FWindows)) w->SettingsChanged();
}

// Posted work is dropped without running. The clock, timers and lists of windows and web views
// stay, so due times remain valid against FNow.
void THeadlessBackend::Reset() {
  FCaretBlink = {};
  FMessageBoxes.clear();
  FShellOpens.clear();
  FPosted.clear();
  FClipboard.clear();
  FIcons.clear();
  FAnswer = 1;
  FHook = nullptr;
  FNavigationHook = nullptr;
  FShellFails = false;
  FScreen = {1920, 1080};
  FWebViewPreloads = 0;
  FPreloadedUrl.clear();
  FWebViewsAwaitFirstPage = false;
}

THeadlessBackend& Headless() {
  if (!gHeadless) {
    auto backend = std::make_unique<THeadlessBackend>();
    gHeadless = backend.get();
    // SetBackend takes ownership; gHeadless keeps only the address.
    SetBackend(std::move(backend));
  }
  return *gHeadless;
}
