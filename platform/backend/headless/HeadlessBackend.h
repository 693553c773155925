// The in-memory backend the tests run on: windows are image surfaces, the
// screen size is set by the test, time is a virtual clock that the test
// advances, input is injected, and message boxes, the shell, the
// clipboard and web views record what they were asked.
#pragma once

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "backend/Backend.h"

class THeadlessWebView;

class THeadlessWindow : public TNativeWindow {
 public:
  explicit THeadlessWindow(INativeWindowSink& Sink);
  ~THeadlessWindow() override;

  // TNativeWindow
  void SetBounds(const TRect& ScreenBounds) override;
  void SetTitle(const String& Title) override { FTitle = Title; }
  void Show(bool Activate) override;
  void Hide() override { FVisible = false; }
  void SetState(TWindowState State) override;
  void Present(const TRect& Area) override { ++FPresents; }
  void ScheduleUpdate() override { FUpdatePending = true; }
  void BeginMoveDrag(TPoint Screen, TMouseButton Button) override;
  void BeginResizeDrag(Integer HitCode, TPoint Screen, TMouseButton Button) override;
  void SetCursor(TCursor Cursor) override { FCursor = Cursor; }
  void SetHint(const String& Text) override { FHint = Text; }
  Integer ScaleFactor() const override { return FScale; }
  void SetImeFocus(bool Focused) override { FImeFocus = Focused; }
  void SetImeCursorArea(const TRect& Client) override { FImeArea = Client; }
  void ResetIme() override { ++FImeResets; }
  void SetImeInput(TImeInput Input) override { FImeInput = Input; }
  std::unique_ptr<TNativeWebView> CreateWebView() override;
  void PreloadWebView(const String& Url) override;
  void SetFullScreen(bool FullScreen) override;
  Integer PopupMenu(TPoint Client, const std::vector<TPopupMenuItem>& Items) override {
    return FMenuHook ? FMenuHook(Client, Items) : -1;
  }
  void AccessibleChanged(const std::vector<TAccessibleEvent>& Events) override {
    FAccessibleEvents.insert(FAccessibleEvents.end(), Events.begin(), Events.end());
  }
  bool AccessibleWatched() const override { return FAccessibleWatched; }
  // Answers context menus (the chosen index, or -1).
  void SetPopupMenuHook(std::function<Integer(TPoint, const std::vector<TPopupMenuItem>&)> Hook) {
    FMenuHook = std::move(Hook);
  }

  // What the window is and was asked.
  const TRect& Bounds() const { return FBounds; }
  TWindowState State() const { return FState; }
  bool FullScreen() const { return FFullScreen; }
  bool Visible() const { return FVisible; }
  const String& Title() const { return FTitle; }
  TCursor Cursor() const { return FCursor; }
  const String& Hint() const { return FHint; }
  bool ImeFocus() const { return FImeFocus; }
  const TRect& ImeArea() const { return FImeArea; }
  int ImeResets() const { return FImeResets; }
  TImeInput ImeInput() const { return FImeInput; }
  struct TDrag {
    Integer HitCode;  // HTCAPTION for a move
    TPoint Screen;
  };
  const std::vector<TDrag>& Drags() const { return FDrags; }
  int Presents() const { return FPresents; }
  // What an assistive technology sees and was told, and what it does.
  // One watches the window from the start, or else from its first look.
  std::vector<TAccessibleNode> AccessibleNodes() {
    FAccessibleWatched = true;
    return FSink.NativeAccessibleNodes();
  }
  void SetAccessibleWatched(bool Value) { FAccessibleWatched = Value; }
  std::vector<TAccessibleEvent> TakeAccessibleEvents() { return std::exchange(FAccessibleEvents, {}); }
  bool AccessibleAction(TAccessibleId Id, Integer Index);
  bool AccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text);
  void SetScaleFactor(Integer Scale) { FScale = Scale; }

  // Injected input, in client coordinates. Each call handles what
  // follows from it (paints included) before it returns.
  void MouseMove(Integer X, Integer Y, TShiftState Shift = {});
  void MouseDown(TMouseButton Button, Integer X, Integer Y, TShiftState Shift = {}, bool Double = false);
  void MouseUp(TMouseButton Button, Integer X, Integer Y, TShiftState Shift = {});
  // Move, press and release the left button.
  void Click(Integer X, Integer Y);
  void MouseLeave();
  void KeyDown(Word Key, TShiftState Shift = {}, bool Repeat = false);
  void KeyUp(Word Key, TShiftState Shift = {});
  void Char(::Char C);
  // A key as a keyboard produces it: key-down, its character (if it has
  // one), key-up.
  void Key(Word Key, TShiftState Shift = {});
  // Characters as an input method commits them.
  void Type(const String& Text);
  void ImePreedit(const String& Text, Integer Cursor);
  // The window manager closes, maximises, minimises or restores the window.
  void WmClose();
  void WmSetState(TWindowState State);
  // The window manager moved or resized the window: a drag ended, or the
  // screen changed under a maximised window.
  void WmConfigure(const TRect& ScreenBounds);
  void SetActive(bool Active);
  // The cursor the window shows at a point.
  TCursor CursorAt(Integer X, Integer Y);

  // Paints what is pending and returns the pixels (logical size x scale).
  cairo_surface_t* Snapshot();
  // One pixel as 0xRRGGBB, after painting what is pending.
  std::uint32_t Pixel(Integer X, Integer Y);
  bool UpdatePending() const { return FUpdatePending; }
  void RunUpdate();
  // The desktop's settings changed.
  void SettingsChanged();

 private:
  void AfterInput();
  INativeWindowSink& FSink;
  TRect FBounds;
  TRect FNormalBounds;
  TWindowState FState = wsNormal;
  TWindowState FBeforeMinimize = wsNormal;
  bool FFullScreen = false;
  bool FVisible = false;
  String FTitle;
  TCursor FCursor = crDefault;
  String FHint;
  bool FImeFocus = false;
  TRect FImeArea;
  int FImeResets = 0;
  TImeInput FImeInput = iiText;
  std::vector<TDrag> FDrags;
  int FPresents = 0;
  Integer FScale = 1;
  bool FUpdatePending = false;
  std::function<Integer(TPoint, const std::vector<TPopupMenuItem>&)> FMenuHook;
  std::vector<TAccessibleEvent> FAccessibleEvents;
  bool FAccessibleWatched = true;
};

class THeadlessWebView : public TNativeWebView {
 public:
  // AwaitFirstPage: the view shows only once its first page has loaded.
  explicit THeadlessWebView(bool AwaitFirstPage) : FAwaitingFirstPage(AwaitFirstPage) {}
  ~THeadlessWebView() override;
  void SetSink(INativeWebViewSink* Sink) override { FSink = Sink; }
  void SetBounds(const TRect& Client) override { FBounds = Client; }
  void SetVisible(bool Visible) override { FVisible = Visible; }
  bool Shown() const override { return FVisible && !FAwaitingFirstPage; }
  void SetProgressColor(std::uint32_t Rgb) override { FProgressColor = Rgb; }
  void Navigate(const String& Url) override;
  void GoBack() override { FCalls.push_back("back"); }
  void GoForward() override { FCalls.push_back("forward"); }
  void Reload(bool BypassCache) override { FCalls.push_back(BypassCache ? "reload bypassing cache" : "reload"); }
  void StopLoading() override { FCalls.push_back("stop"); }
  bool Loading() const override { return FLoading; }
  void SetZoom(Integer Percent) override;
  void Find(const String& Text) override;
  void FindNext(bool Backwards) override { FCalls.push_back(Backwards ? "find previous" : "find next"); }
  void EndFind() override { FCalls.push_back("end find"); }
  void Print() override { FCalls.push_back("print"); }
  void Focus() override { FCalls.push_back("focus"); }
  void ShowNotice(const String& Text) override;

  const std::vector<String>& Navigations() const { return FNavigations; }
  // Every other request, in order: "back", "zoom 120", "find word", ...
  const std::vector<std::string>& Calls() const { return FCalls; }
  void ClearCalls() { FCalls.clear(); }
  Integer Zoom() const { return FZoom; }
  void SetLoading(bool Loading) { FLoading = Loading; }
  // What the page would tell: the test plays the engine.
  INativeWebViewSink* Sink() const { return FSink; }
  const TRect& Bounds() const { return FBounds; }
  bool Visible() const { return FVisible; }
  std::uint32_t ProgressColor() const { return FProgressColor; }
  // The page finished loading (the test decides when); a view that waited
  // for it shows.
  void FinishLoad();

 private:
  INativeWebViewSink* FSink = nullptr;
  std::vector<String> FNavigations;
  std::vector<std::string> FCalls;
  TRect FBounds;
  bool FVisible = false;
  bool FLoading = false;
  Integer FZoom = 100;
  bool FAwaitingFirstPage;
  std::uint32_t FProgressColor = 0;
};

class THeadlessBackend : public TBackend {
 public:
  THeadlessBackend();
  ~THeadlessBackend() override;

  std::unique_ptr<TNativeWindow> CreateWindow(INativeWindowSink& Sink) override;
  TSize ScreenSize() override { return FScreen; }
  TTimerHandle StartTimer(Cardinal IntervalMs, std::function<void()> Tick) override;
  void StopTimer(TTimerHandle Handle) override;
  void Post(std::function<void()> Work) override { FPosted.push_back(std::move(Work)); }
  bool HandleMessage() override;
  bool MessagesPending() override;
  void ProcessMessages() override;
  Integer MessageBox(TNativeWindow* Owner, const String& Text, const String& Caption, Cardinal Type) override;
  bool ShellOpen(const String& Uri) override;
  String ClipboardText() override { return FClipboard; }
  void SetClipboardText(const String& Text) override { FClipboard = Text; }
  void SetApplicationIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) override { FIcons = PngImages; }
  TCaretBlink CaretBlink() override { return FCaretBlink; }

  // Test controls.
  void SetScreenSize(TSize Size) { FScreen = Size; }
  // The desktop's caret blinking changes; every window hears of it.
  void SetCaretBlink(const TCaretBlink& Value);
  // Moves the virtual clock on, delivering timer ticks as they fall due,
  // each only once nothing else is waiting.
  void AdvanceTime(Cardinal Ms);
  Int64 Now() const { return FNow; }
  size_t ActiveTimers() const { return FTimers.size(); }
  struct TMessageBoxCall {
    TNativeWindow* Owner;
    String Text;
    String Caption;
    Cardinal Type;
  };
  const std::vector<TMessageBoxCall>& MessageBoxes() const { return FMessageBoxes; }
  // What the next message boxes answer (IDOK by default); a hook may act
  // while the box is up.
  void SetMessageBoxAnswer(Integer Answer) { FAnswer = Answer; }
  void SetMessageBoxHook(std::function<void(const TMessageBoxCall&)> Hook) { FHook = std::move(Hook); }
  // Whether web views made from now on wait for their first page to
  // finish loading before they show, as a desktop one may (no, by default).
  void SetWebViewsAwaitFirstPage(bool Await) { FWebViewsAwaitFirstPage = Await; }
  // Called with every address a web view is asked to load, as it is asked.
  void SetNavigationHook(std::function<void(const String&)> Hook) { FNavigationHook = std::move(Hook); }
  const std::vector<String>& ShellOpens() const { return FShellOpens; }
  void SetShellOpenFails(bool Fails) { FShellFails = Fails; }
  const std::vector<THeadlessWindow*>& Windows() const { return FWindows; }
  const std::vector<THeadlessWebView*>& WebViews() const { return FWebViews; }
  // The program's icon as last given, one PNG file per size.
  const std::vector<std::vector<std::uint8_t>>& Icons() const { return FIcons; }
  // Pages the windows were asked to get ready.
  int WebViewPreloads() const { return FWebViewPreloads; }
  // The address the last preload was for.
  const String& PreloadedUrl() const { return FPreloadedUrl; }
  // Forgets what was recorded (between tests).
  void Reset();

 private:
  friend class THeadlessWindow;
  friend class THeadlessWebView;
  struct TTimer {
    Cardinal Interval;
    Int64 Due;
    std::function<void()> Tick;
  };
  TSize FScreen{1920, 1080};
  TCaretBlink FCaretBlink;
  Int64 FNow = 0;
  TTimerHandle FNextTimer = 1;
  std::map<TTimerHandle, TTimer> FTimers;
  std::deque<std::function<void()>> FPosted;
  std::vector<TMessageBoxCall> FMessageBoxes;
  Integer FAnswer = 1;
  std::function<void(const TMessageBoxCall&)> FHook;
  std::function<void(const String&)> FNavigationHook;
  std::vector<String> FShellOpens;
  bool FShellFails = false;
  String FClipboard;
  std::vector<THeadlessWindow*> FWindows;
  std::vector<THeadlessWebView*> FWebViews;
  std::vector<std::vector<std::uint8_t>> FIcons;
  int FWebViewPreloads = 0;
  String FPreloadedUrl;
  bool FWebViewsAwaitFirstPage = false;
};

// Installs the headless backend (if another is in use) and returns it.
THeadlessBackend& Headless();
