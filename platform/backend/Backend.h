// Where the component layer meets a screen. Two implementations: an
// in-memory one for tests (backend/headless) and the desktop (backend/gtk).
// Everything above this file knows only these interfaces.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "backend/Accessible.h"
#include "core/Classes.h"
#include "core/Types.h"

typedef struct _cairo_surface cairo_surface_t;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Pointer shapes, as the library numbers them.
enum TCursor : SmallInt {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
};

// What a native top-level window reports to the form that owns it. All
// positions are logical pixels; client positions are relative to the
// window's top-left corner (the form has no system frame).
class INativeWindowSink {
 public:
  virtual ~INativeWindowSink() = default;
  // Time to paint what was invalidated into the back buffer.
  virtual void NativeUpdate() = 0;
  // The window manager moved or resized the window (screen bounds).
  virtual void NativeConfigure(const TRect& ScreenBounds) = 0;
  // The window is in State now: the window manager put it there by itself,
  // or the window answers the form's TNativeWindow::SetState.
  virtual void NativeStateChanged(TWindowState State) = 0;
  virtual void NativeActivate(bool Active) = 0;
  virtual void NativeMouseMove(TPoint Client, TShiftState Shift) = 0;
  virtual void NativeMouseDown(TMouseButton Button, TPoint Client, TShiftState Shift, bool Double) = 0;
  virtual void NativeMouseUp(TMouseButton Button, TPoint Client, TShiftState Shift) = 0;
  virtual void NativeMouseLeave() = 0;
  // The pointer hovers here: which cursor to show (after hit-testing).
  virtual TCursor NativeCursorAt(TPoint Client) = 0;
  // A key went down (Repeat: auto-repeat); its characters follow as
  // NativeChar, also when the key-down was swallowed.
  virtual void NativeKeyDown(Word Key, TShiftState Shift, bool Repeat) = 0;
  virtual void NativeKeyUp(Word Key, TShiftState Shift) = 0;
  virtual void NativeChar(Char C) = 0;
  // The input method's text being composed, with the cursor inside it.
  virtual void NativeImePreedit(const String& Text, Integer Cursor) = 0;
  // The window manager asks the window to close.
  virtual void NativeCloseRequest() = 0;
  // The window covers the whole screen now, or no longer.
  virtual void NativeFullScreenChanged(bool FullScreen) {}
  // The pixels to show: the form's back buffer.
  virtual cairo_surface_t* NativeBackBuffer() = 0;
  // The controls an assistive technology sees inside the window, in
  // paint order; the window itself is the frame around them.
  virtual std::vector<TAccessibleNode> NativeAccessibleNodes() { return {}; }
  // Performs action Index of a control as the user would; false when the
  // control or the action is gone.
  virtual bool NativeAccessibleAction(TAccessibleId Id, Integer Index) { return false; }
  // Replaces units Start..End of a text field's text by Text, leaving the
  // caret after it; false when the field is gone or read-only.
  virtual bool NativeAccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text) {
    return false;
  }
  // Selects units Start..End of a text field (the caret goes to End).
  virtual bool NativeAccessibleSelect(TAccessibleId Id, Integer Start, Integer End) { return false; }
  // The desktop's settings changed (the caret's blinking, how text is
  // rendered): the window lays out and paints its text again.
  virtual void NativeSettingsChanged() {}
};

class TNativeWebView;

// What the input method is told of the focused text field.
enum TImeInput {
  iiText,   // any text, composed through the input method
  iiLatin,  // plain latin letters: the input method is asked to stay closed
  iiNone,   // no input method: keys type their own characters
};

// One entry of a context menu; an empty caption is a separator and "&"
// marks the access key.
struct TPopupMenuItem {
  String Caption;
  bool Enabled = false;
};

class TNativeWindow {
 public:
  virtual ~TNativeWindow() = default;
  virtual void SetBounds(const TRect& ScreenBounds) = 0;
  virtual void SetTitle(const String& Title) = 0;
  virtual void Show(bool Activate) = 0;
  virtual void Hide() = 0;
  // Asks the window manager to show the window minimised, maximised or
  // normal. The window answers through NativeStateChanged with the state it
  // is in, also when that is State already: at once where the window
  // manager does as it is asked (X11's do), else once it has acted.
  virtual void SetState(TWindowState State) = 0;
  // The window is likely to be asked for State soon: what showing it so
  // takes is readied ahead, the window kept responsive meanwhile.
  virtual void PrepareState(TWindowState State) {}
  // Asks the window manager to show the window over the whole screen, or
  // no longer. The window answers through NativeFullScreenChanged, as for
  // SetState; its state (maximised or not) stays what it was.
  virtual void SetFullScreen(bool FullScreen) = 0;
  // Shows this back-buffer area on screen.
  virtual void Present(const TRect& Area) = 0;
  // Asks for NativeUpdate soon (after pending input).
  virtual void ScheduleUpdate() = 0;
  virtual void BeginMoveDrag(TPoint Screen, TMouseButton Button) = 0;
  // HitCode is one of the sizing codes HTLEFT .. HTBOTTOMRIGHT.
  virtual void BeginResizeDrag(Integer HitCode, TPoint Screen, TMouseButton Button) = 0;
  virtual void SetCursor(TCursor Cursor) = 0;
  // The hint (tooltip) for where the pointer rests now; empty for none.
  virtual void SetHint(const String& Text) = 0;
  // Device pixels per logical pixel.
  virtual Integer ScaleFactor() const = 0;
  // A surface for the window's pixels, Width x Height device pixels of
  // CAIRO_FORMAT_RGB24, that Present shows.
  virtual cairo_surface_t* CreateBackBuffer(Integer Width, Integer Height);
  // The input method follows the focused edit control.
  virtual void SetImeFocus(bool Focused) = 0;
  virtual void SetImeCursorArea(const TRect& Client) = 0;
  virtual void ResetIme() = 0;
  // How the input method serves the focused field, from now on.
  virtual void SetImeInput(TImeInput Input) = 0;
  virtual std::unique_ptr<TNativeWebView> CreateWebView() = 0;
  // Gets a page ready for this window's next web view, which is likely to
  // be asked for soon to load Url: its engine started ahead and the name of
  // Url's host resolved, nothing requested from it, the window kept
  // responsive meanwhile.
  virtual void PreloadWebView(const String& Url) = 0;
  // Shows Items as a menu at Client, waits for the choice and returns the
  // chosen item's index, or -1. A window without menus offers none.
  virtual Integer PopupMenu(TPoint Client, const std::vector<TPopupMenuItem>& Items) { return -1; }
  // What changed in the window's accessible controls since the last call.
  virtual void AccessibleChanged(const std::vector<TAccessibleEvent>& Events) {}
  // Whether an assistive technology has looked at the window's controls:
  // until one has, nobody hears of changes, and none need be worked out.
  virtual bool AccessibleWatched() const { return true; }
};

class INativeWebViewSink {
 public:
  virtual ~INativeWebViewSink() = default;
  virtual void WebLoadFinished(const String& Url) = 0;
  // The view, asked to be visible, has now come on screen (see Shown).
  virtual void WebViewShown() = 0;
  // The page at Url is the one shown from now on (its first bytes came).
  virtual void WebPageCommitted(const String& Url) {}
  // A key went down while the page has the keyboard, before the page sees
  // it: true when the sink used it, and the page then never does.
  virtual bool WebKeyDown(Word Key, TShiftState Shift) { return false; }
  // A mouse button other than the first three went down over the page, by
  // the desktop's number (8 and 9 are the side buttons): true when used.
  virtual bool WebButtonDown(unsigned Button) { return false; }
  // The wheel turned over the page with Ctrl held: Dy as the desktop gives
  // a scroll (a notch is 1, negative away from the user).
  virtual void WebZoomWheel(double Dy) {}
  // What the last Find came to: Count matches on the page, 0 for none.
  virtual void WebFound(Integer Count) {}
};

class TNativeWebView {
 public:
  virtual ~TNativeWebView() = default;
  virtual void SetSink(INativeWebViewSink* Sink) = 0;
  // Placement in the window's client coordinates.
  virtual void SetBounds(const TRect& Client) = 0;
  virtual void SetVisible(bool Visible) = 0;
  // Whether the view is on screen, covering the window there. A new view
  // asked to be visible may wait for its first page before it shows, and
  // tells its sink when it does.
  virtual bool Shown() const = 0;
  // The colour (0xRRGGBB) of the line that shows a load's progress.
  virtual void SetProgressColor(std::uint32_t Rgb) = 0;
  virtual void Navigate(const String& Url) = 0;
  // The page's history. Neither the window before its first page nor the
  // engine's own blank page is an entry: back from the first page does
  // nothing.
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload(bool BypassCache) = 0;
  virtual void StopLoading() = 0;
  // Whether a page is on its way.
  virtual bool Loading() const = 0;
  // How large the page is drawn, in percent of its own size.
  virtual void SetZoom(Integer Percent) = 0;
  // Marks every match of Text on the page (ignoring case) and shows the
  // first one after what is shown now; the count comes to the sink's
  // WebFound. An empty Text removes the marks.
  virtual void Find(const String& Text) = 0;
  // Shows the next (or previous) match of the last Find, round the page.
  virtual void FindNext(bool Backwards) = 0;
  // Removes the marks of the last Find, leaving the page where it is.
  virtual void EndFind() = 0;
  // The print dialog for the page, as the user asked for it.
  virtual void Print() = 0;
  // The page takes the keyboard.
  virtual void Focus() = 0;
  // A short line over the foot of the page, gone after a few seconds; an
  // assistive technology reads it out.
  virtual void ShowNotice(const String& Text) = 0;
};

using TTimerHandle = std::uint64_t;

// How the desktop has a text caret blink: shown for two thirds of a cycle,
// hidden for the rest, until TimeoutSeconds pass without input; then it
// stays shown.
struct TCaretBlink {
  bool Enabled = true;
  // One whole cycle, shown and hidden.
  Cardinal CycleMs = 1200;
  Cardinal TimeoutSeconds = 10;

  Cardinal ShownMs() const { return CycleMs - HiddenMs(); }
  Cardinal HiddenMs() const { return CycleMs / 3; }
};

class TBackend {
 public:
  virtual ~TBackend() = default;
  virtual std::unique_ptr<TNativeWindow> CreateWindow(INativeWindowSink& Sink) = 0;
  // The primary screen's full size in logical pixels.
  virtual TSize ScreenSize() = 0;
  // A repeating timer. Ticks are delivered only when no input or paint is
  // waiting.
  virtual TTimerHandle StartTimer(Cardinal IntervalMs, std::function<void()> Tick) = 0;
  virtual void StopTimer(TTimerHandle Handle) = 0;
  // Runs queued work at the next turn of the loop.
  virtual void Post(std::function<void()> Work) = 0;
  // Waits for the next event and handles it; false when no event can
  // ever come (an in-memory backend with nothing left to do).
  virtual bool HandleMessage() = 0;
  // Whether an event waits now: when none does, the application's idle
  // work runs before HandleMessage waits.
  virtual bool MessagesPending() = 0;
  // Handles everything that is waiting now, without blocking.
  virtual void ProcessMessages() = 0;
  // Modal message box owned by Owner (may be null); returns the button.
  virtual Integer MessageBox(TNativeWindow* Owner, const String& Text, const String& Caption,
                             Cardinal Type) = 0;
  // Opens an address with the desktop's default handler; false on failure.
  virtual bool ShellOpen(const String& Uri) = 0;
  virtual String ClipboardText() = 0;
  virtual void SetClipboardText(const String& Text) = 0;
  virtual void SetApplicationIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) = 0;
  // A standard command's menu caption ("Cu&t", "&" marking the access key)
  // as the toolkit's own menus show it in the user's language, in the same
  // form; Caption itself where the toolkit has no translation of it.
  virtual String StandardCaption(const String& Caption) { return Caption; }
  // The desktop's caret blinking now; windows hear of changes through
  // INativeWindowSink::NativeSettingsChanged.
  virtual TCaretBlink CaretBlink() = 0;
};

// The backend in use. Every program, test and tool installs one (SetBackend)
// before it creates a window; asking before then stops the process with a
// message saying so.
TBackend& Backend();
void SetBackend(std::unique_ptr<TBackend> Value);
