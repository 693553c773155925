#include "backend/gtk/GtkWindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "backend/gtk/GtkAccessible.h"
#include "backend/gtk/GtkDesktopSettings.h"
#include "backend/gtk/GtkDialogs.h"
#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkKeyInput.h"
#include "backend/gtk/GtkKeys.h"
#include "backend/gtk/GtkTheme.h"
#include "backend/gtk/GtkBlockedPage.h"
#include "backend/gtk/GtkWebSession.h"
#include "backend/gtk/GtkWebView.h"
#include "core/Messages.h"

namespace {
// Runs before GTK's relayout and redraw, so that the form paints what
// input invalidated into the frame that follows.
constexpr gint UpdatePriority = GDK_PRIORITY_REDRAW - 5;
// Runs once the events waiting now are handled: the window manager sends
// a state change right after the geometry that goes with it, and the form
// must hear of the state first.
constexpr gint ConfigurePriority = G_PRIORITY_HIGH_IDLE;
// How long the form's painting waits for the window manager to maximise
// the window: a window manager that does not answer holds it no longer.
constexpr guint GrowWaitMs = 100;

TPoint ClientPoint(gdouble X, gdouble Y) {
  return {static_cast<Integer>(std::floor(X)), static_cast<Integer>(std::floor(Y))};
}

bool ButtonOf(guint Number, TMouseButton& Button) {
  switch (Number) {
    case 1:
      Button = mbLeft;
      return true;
    case 2:
      Button = mbMiddle;
      return true;
    case 3:
      Button = mbRight;
      return true;
    default:
      return false;
  }
}

guint ButtonNumber(TMouseButton Button) {
  switch (Button) {
    case mbLeft:
      return 1;
    case mbMiddle:
      return 2;
    default:
      return 3;
  }
}

TShiftStateItem ButtonShift(TMouseButton Button) {
  switch (Button) {
    case mbLeft:
      return ssLeft;
    case mbMiddle:
      return ssMiddle;
    default:
      return ssRight;
  }
}

bool EdgeOf(Integer HitCode, GdkWindowEdge& Edge) {
  switch (HitCode) {
    case HTLEFT:
      Edge = GDK_WINDOW_EDGE_WEST;
      return true;
    case HTRIGHT:
      Edge = GDK_WINDOW_EDGE_EAST;
      return true;
    case HTTOP:
      Edge = GDK_WINDOW_EDGE_NORTH;
      return true;
    case HTTOPLEFT:
      Edge = GDK_WINDOW_EDGE_NORTH_WEST;
      return true;
    case HTTOPRIGHT:
      Edge = GDK_WINDOW_EDGE_NORTH_EAST;
      return true;
    case HTBOTTOM:
      Edge = GDK_WINDOW_EDGE_SOUTH;
      return true;
    case HTBOTTOMLEFT:
      Edge = GDK_WINDOW_EDGE_SOUTH_WEST;
      return true;
    case HTBOTTOMRIGHT:
      Edge = GDK_WINDOW_EDGE_SOUTH_EAST;
      return true;
    default:
      return false;
  }
}

const char* CursorName(TCursor Cursor) {
  switch (Cursor) {
    case crNone:
      return "none";
    case crCross:
      return "crosshair";
    case crIBeam:
      return "text";
    case crSizeNESW:
      return "nesw-resize";
    case crSizeNS:
      return "ns-resize";
    case crSizeNWSE:
      return "nwse-resize";
    case crSizeWE:
      return "ew-resize";
    case crHourGlass:
      return "wait";
    case crDrag:
      return "grabbing";
    case crNoDrop:
      return "no-drop";
    case crNo:
      return "not-allowed";
    case crAppStart:
      return "progress";
    case crHelp:
      return "help";
    case crHandPoint:
      return "pointer";
    case crSizeAll:
      return "move";
    default:
      return nullptr;  // the arrow
  }
}

// The press that GDK follows with a double-press event: the classic system
// reports that second press only once, as the double click.
bool FollowedByDoublePress(const GdkEventButton& Event) {
  GdkEvent* next = gdk_event_peek();
  if (!next) return false;
  bool dbl = next->type == GDK_2BUTTON_PRESS && next->button.button == Event.button &&
             next->button.window == Event.window;
  gdk_event_free(next);
  return dbl;
}

// The pointer event that is being handled, if it is a press: a window
// manager drag must start with the press's own button, place and time.
struct TPress {
  guint Button;
  gint X, Y;
  guint32 Time;
};

TPress CurrentPress(TPoint Screen, TMouseButton Button) {
  TPress press{ButtonNumber(Button), Screen.X, Screen.Y, gtk_get_current_event_time()};
  if (GdkEvent* event = gtk_get_current_event()) {
    if (event->type == GDK_BUTTON_PRESS) {
      press = {event->button.button, static_cast<gint>(event->button.x_root),
               static_cast<gint>(event->button.y_root), event->button.time};
    }
    gdk_event_free(event);
  }
  return press;
}

bool OnWayland(GtkWidget* Widget) {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(Widget));
#else
  (void)Widget;
  return false;
#endif
}
}  // namespace


TGtkWindow::TGtkWindow(INativeWindowSink& Sink, TGtkWebSession& WebSession,
                       std::function<bool(const String& Uri)> OpenOnDesktop)
    : FSink(Sink),
      FWebSession(WebSession),
      FOpenOnDesktop(std::move(OpenOnDesktop)),
      FWindow(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL)))),
      FOverlay(GTK_WIDGET(g_object_ref_sink(gtk_overlay_new()))),
      FCanvas(GTK_WIDGET(g_object_ref_sink(gtk_drawing_area_new()))) {
  FAccessible = std::make_unique<TGtkAccessibleTree>(FSink, FCanvas.get());
  gtk_window_set_decorated(Window(), FALSE);
  gtk_widget_add_events(FCanvas.get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  gtk_container_add(GTK_CONTAINER(FOverlay.get()), FCanvas.get());
  gtk_container_add(GTK_CONTAINER(FWindow.get()), FOverlay.get());
  gtk_widget_show_all(FOverlay.get());
  FScale = gtk_widget_get_scale_factor(FWindow.get());
  FWayland = OnWayland(FWindow.get());
  FKeyInput = std::make_unique<TGtkKeyInput>(FWindow.get(), FSink);

  ConnectSignal<&TGtkWindow::Draw, TRUE>(FCanvas.get(), "draw", this);
  ConnectSignal<&TGtkWindow::ButtonPress, TRUE>(FCanvas.get(), "button-press-event", this);
  ConnectSignal<&TGtkWindow::ButtonRelease, TRUE>(FCanvas.get(), "button-release-event", this);
  ConnectSignal<&TGtkWindow::Motion, TRUE>(FCanvas.get(), "motion-notify-event", this);
  ConnectSignal<&TGtkWindow::Leave, FALSE>(FCanvas.get(), "leave-notify-event", this);
  ConnectSignal<&TGtkWindow::CanvasRealized>(FCanvas.get(), "realize", this);
  ConnectSignal<&TGtkWindow::WindowRealized>(FWindow.get(), "realize", this);
  ConnectSignal<&TGtkWindow::FocusIn, FALSE>(FWindow.get(), "focus-in-event", this);
  ConnectSignal<&TGtkWindow::FocusOut, FALSE>(FWindow.get(), "focus-out-event", this);
  ConnectSignal<&TGtkWindow::Configured, FALSE>(FWindow.get(), "configure-event", this);
  ConnectSignal<&TGtkWindow::Mapped, FALSE>(FWindow.get(), "map-event", this);
  ConnectSignal<&TGtkWindow::StateChanged, FALSE>(FWindow.get(), "window-state-event", this);
  ConnectSignal<&TGtkWindow::CloseRequested, TRUE>(FWindow.get(), "delete-event", this);
  ConnectSignal<&TGtkWindow::ScaleChanged>(FWindow.get(), "notify::scale-factor", this);
  ConnectSignal<&TGtkWindow::PlaceChild, FALSE>(FOverlay.get(), "get-child-position", this);
  FSettings = gtk_widget_get_settings(FWindow.get());
  FScreen = gtk_widget_get_screen(FWindow.get());
  for (const char* signal : CaretBlinkSignals) {
    ConnectSignal<&TGtkWindow::DesktopSettingChanged>(FSettings, signal, this);
  }
  ConnectSignal<&TGtkWindow::DesktopSettingChanged>(FScreen, FontOptionsSignal, this);
}

TGtkWindow::~TGtkWindow() {
  // Nothing may reach the form from here on: it is going away.
  FAccessible.reset();
  FKeyInput.reset();
  for (const auto& widget : {FWindow.get(), FOverlay.get(), FCanvas.get()}) {
    g_signal_handlers_disconnect_by_data(widget, this);
  }
  g_signal_handlers_disconnect_by_data(FSettings, this);
  g_signal_handlers_disconnect_by_data(FScreen, this);
  if (FUpdateSource) g_source_remove(FUpdateSource);
  if (FConfigureSource) g_source_remove(FConfigureSource);
  if (FSpareSource) g_source_remove(FSpareSource);
  if (FGrowSource) g_source_remove(FGrowSource);
  // Off the screen now; our references go with the members.
  gtk_widget_destroy(FWindow.get());
}

void TGtkWindow::SetBounds(const TRect& ScreenBounds) {
  FBounds = ScreenBounds;
  if (FWayland) {
    ResizeOnWayland(ScreenBounds.Width(), ScreenBounds.Height());
    return;
  }
  gtk_window_move(Window(), ScreenBounds.Left, ScreenBounds.Top);
  gtk_window_resize(Window(), std::max(1, ScreenBounds.Width()), std::max(1, ScreenBounds.Height()));
}

void TGtkWindow::ResizeOnWayland(Integer Width, Integer Height) {
  // No bigger than the work area of the output the window is on.
  GdkDisplay* display = gtk_widget_get_display(FWindow.get());
  GdkWindow* window = gtk_widget_get_window(FWindow.get());
  GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) {
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    if (area.width > 0) Width = std::min(Width, area.width);
    if (area.height > 0) Height = std::min(Height, area.height);
  }
  Width = std::max(1, Width);
  Height = std::max(1, Height);
  // A client cannot place its window: the compositor places it when it
  // maps it. A floating window that grows keeps its corner where it was
  // and may run past the output's edge, so it is mapped anew at its new
  // size, where the compositor places it whole. Hidden only, the window
  // would come back at the size the compositor last gave it; a new
  // surface takes the size asked for. A maximised, full-screen or tiled
  // window has the size the compositor gives it anyway.
  constexpr GdkWindowState kSized =
      GdkWindowState(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED);
  gint width = 0, height = 0;
  gtk_window_get_size(Window(), &width, &height);
  const bool remap = window && gtk_widget_get_mapped(FWindow.get()) &&
                     !(gdk_window_get_state(window) & kSized) && (Width > width || Height > height);
  if (remap) {
    gtk_widget_hide(FWindow.get());
    gtk_widget_unrealize(FWindow.get());
  }
  gtk_window_resize(Window(), Width, Height);
  if (remap) gtk_widget_show(FWindow.get());
}

void TGtkWindow::AccessibleChanged(const std::vector<TAccessibleEvent>& Events) { FAccessible->Changed(Events); }
bool TGtkWindow::AccessibleWatched() const { return FAccessible && FAccessible->Watched(); }

void TGtkWindow::SetTitle(const String& Title) { gtk_window_set_title(Window(), ToUtf8(Title).c_str()); }

void TGtkWindow::Show(bool Activate) {
  if (gtk_widget_get_visible(FWindow.get())) {
    if (Activate) gtk_window_present_with_time(Window(), gtk_get_current_event_time());
    return;
  }
  gtk_window_set_focus_on_map(Window(), Activate);
  gtk_widget_show(FWindow.get());
}

void TGtkWindow::Hide() { gtk_widget_hide(FWindow.get()); }

void TGtkWindow::SetState(TWindowState State) {
  if (State == wsMinimized) {
    gtk_window_iconify(Window());
  } else {
    // Out of minimised first. Whether the window was maximised under it or
    // not, the request says what it is to be; the window manager ignores
    // a request for what the window is already.
    if (FState == wsMinimized) gtk_window_deiconify(Window());
    if (State == wsMaximized) {
      if (!FWayland && FState == wsNormal && gtk_widget_get_mapped(FWindow.get()) && !FGrowSource) {
        FGrowSource = g_timeout_add_full(G_PRIORITY_DEFAULT, GrowWaitMs,
                                          &gtk_guard::TIdleThunk<&TGtkWindow::GrowWaitTimedOut>::Call, this, nullptr);
        g_source_set_name_by_id(FGrowSource, "maximising");
      }
      gtk_window_maximize(Window());
    } else {
      gtk_window_unmaximize(Window());
    }
  }
  // A Wayland compositor may refuse (a floating window in a tiling one is
  // never maximised, and none says when it minimises): the form hears
  // only what it reports. X11 window managers do as they are asked, so
  // the form hears the answer now; their own report follows and agrees.
  if (FWayland) return;
  FState = State;
  FSink.NativeStateChanged(State);
}

void TGtkWindow::Report(TWindowState State) {
  if (State == FState) return;
  FState = State;
  FSink.NativeStateChanged(State);
}

void TGtkWindow::SetFullScreen(bool FullScreen) {
  if (FullScreen) {
    gtk_window_fullscreen(Window());
  } else {
    gtk_window_unfullscreen(Window());
  }
  // As for SetState: a compositor's answer is awaited, an X11 window
  // manager's taken as given.
  if (FWayland && FullScreen != FFullScreen) return;
  FFullScreen = FullScreen;
  FSink.NativeFullScreenChanged(FullScreen);
}

void TGtkWindow::ReportFullScreen(bool FullScreen) {
  if (FullScreen == FFullScreen) return;
  FFullScreen = FullScreen;
  FSink.NativeFullScreenChanged(FullScreen);
}

void TGtkWindow::Present(const TRect& Area) {
  gtk_widget_queue_draw_area(FCanvas.get(), Area.Left, Area.Top, Area.Width(), Area.Height());
}

void TGtkWindow::ScheduleUpdate() {
  if (!FUpdateSource) FUpdateSource = IdleOnce<&TGtkWindow::RunUpdate>(UpdatePriority, this, "update");
}

void TGtkWindow::RunUpdate() {
  FUpdateSource = 0;
  // What it would paint now, at the size it has before it is maximised,
  // would be thrown away at once.
  if (FGrowSource) {
    FUpdateHeld = true;
    return;
  }
  FSink.NativeUpdate();
}

void TGtkWindow::GrowWaitTimedOut() {
  FGrowSource = 0;
  EndGrowWait();
}

void TGtkWindow::EndGrowWait() {
  if (FGrowSource) g_source_remove(std::exchange(FGrowSource, 0));
  if (std::exchange(FUpdateHeld, false)) ScheduleUpdate();
}

void TGtkWindow::BeginMoveDrag(TPoint Screen, TMouseButton Button) {
  TPress press = CurrentPress(Screen, Button);
  gtk_window_begin_move_drag(Window(), static_cast<gint>(press.Button), press.X, press.Y, press.Time);
}

void TGtkWindow::BeginResizeDrag(Integer HitCode, TPoint Screen, TMouseButton Button) {
  GdkWindowEdge edge;
  if (!EdgeOf(HitCode, edge)) return;
  TPress press = CurrentPress(Screen, Button);
  gtk_window_begin_resize_drag(Window(), edge, static_cast<gint>(press.Button), press.X, press.Y, press.Time);
}

void TGtkWindow::SetHint(const String& Text) {
  // The tooltip shows after the pointer rests a while; the theme is in by then.
  if (!Text.empty()) LoadDesktopThemeWhenIdle();
  gtk_widget_set_tooltip_text(FCanvas.get(), Text.empty() ? nullptr : ToUtf8(Text).c_str());
}

void TGtkWindow::SetCursor(TCursor Cursor) {
  if (Cursor == crArrow) Cursor = crDefault;
  GdkWindow* target = gtk_widget_get_window(FCanvas.get());
  if (Cursor == FCursor || !target) {
    FCursor = Cursor;
    return;
  }
  FCursor = Cursor;
  auto it = FCursors.find(Cursor);
  if (it == FCursors.end()) {
    const char* name = CursorName(Cursor);
    GdkCursor* shape = name ? gdk_cursor_new_from_name(gtk_widget_get_display(FCanvas.get()), name) : nullptr;
    it = FCursors.emplace(Cursor, TGObjectPtr<GdkCursor>(shape)).first;
  }
  gdk_window_set_cursor(target, it->second.get());
}

void TGtkWindow::CanvasRealized() {
  // The shape asked for before the canvas had a window of its own.
  TCursor shown = FCursor;
  FCursor = crDefault;
  SetCursor(shown);
}

void TGtkWindow::WindowRealized() {
#ifdef GDK_WINDOWING_WAYLAND
  // The skin is the whole frame: the compositor is to draw none of its own.
  if (FWayland) gdk_wayland_window_announce_csd(gtk_widget_get_window(FWindow.get()));
#endif
}

Integer TGtkWindow::ScaleFactor() const { return gtk_widget_get_scale_factor(FWindow.get()); }

cairo_surface_t* TGtkWindow::CreateBackBuffer(Integer Width, Integer Height) {
  if (FSpareBuffer) {
    if (cairo_image_surface_get_width(FSpareBuffer.get()) == Width &&
        cairo_image_surface_get_height(FSpareBuffer.get()) == Height) {
      return FSpareBuffer.release();
    }
    // Maximised at another size than foreseen: the spare serves no more.
    GdkWindow* window = gtk_widget_get_window(FWindow.get());
    if (window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_MAXIMIZED)) FSpareBuffer.reset();
  }
  return NewBackBuffer(Width, Height);
}

cairo_surface_t* TGtkWindow::NewBackBuffer(Integer Width, Integer Height) {
  // An image that the display server can read straight from shared memory
  // where it has that: presenting it needs no copy into an upload buffer.
  gtk_widget_realize(FCanvas.get());
  return gdk_window_create_similar_image_surface(gtk_widget_get_window(FCanvas.get()), CAIRO_FORMAT_RGB24, Width,
                                                 Height, 1);
}

void TGtkWindow::PrepareState(TWindowState State) {
  // Making a screen-sized shared image takes 10-20 ms (the system fills
  // its pages): done while the user types, not when the window is to grow.
  if (State != wsMaximized || FWayland || FSpareMade) return;
  FSpareMade = true;
  FSpareSource = IdleOnce<&TGtkWindow::MakeSpareBuffer>(G_PRIORITY_LOW, this, "spare buffer");
}

void TGtkWindow::MakeSpareBuffer() {
  FSpareSource = 0;
  GdkDisplay* display = gtk_widget_get_display(FWindow.get());
  GdkWindow* window = gtk_widget_get_window(FWindow.get());
  GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
  if (!monitor) return;
  // A maximised window fills the work area.
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  if (area.width <= 0 || area.height <= 0) return;
  const Integer scale = ScaleFactor();
  FSpareBuffer.reset(NewBackBuffer(area.width * scale, area.height * scale));
}

void TGtkWindow::SetImeFocus(bool Focused) {
  // The form moved its focus to a text control (its find box, say): the
  // keys are the form's again. Not when the window is only activated,
  // which gives a page that held the keyboard its keys back.
  if (Focused && !FActivating) TakeKeyboard();
  FKeyInput->SetImeFocus(Focused);
}

void TGtkWindow::SetImeCursorArea(const TRect& Client) { FKeyInput->SetImeCursorArea(Client); }

void TGtkWindow::ResetIme() { FKeyInput->ResetIme(); }

void TGtkWindow::SetImeInput(TImeInput Input) { FKeyInput->SetImeInput(Input); }

std::unique_ptr<TNativeWebView> TGtkWindow::CreateWebView() {
  // Its menus, tooltips and dialogs are GTK's, and its processes start with
  // our environment, which must no longer name the stand-in theme.
  LoadDesktopTheme();
  if (auto problem = FWebSession.Unavailable())
    return std::make_unique<TGtkBlockedPage>(GTK_OVERLAY(FOverlay.get()), *problem);
  return std::make_unique<TGtkWebView>(GTK_OVERLAY(FOverlay.get()), FWebSession.TakeView(), FOpenOnDesktop);
}

void TGtkWindow::PreloadWebView(const String& Url) {
  // Queued ahead of the engine's own idle steps, so it is in before the
  // view they make, without holding up the key press that asked for it.
  LoadDesktopThemeWhenIdle();
  FWebSession.PrepareView(ToUtf8(Url));
}

gboolean TGtkWindow::PlaceChild(GtkWidget* Child, GdkRectangle* Allocation) {
  return TGtkWebView::Place(Child, *Allocation) || TGtkBlockedPage::Place(Child, *Allocation);
}

Integer TGtkWindow::PopupMenu(TPoint Client, const std::vector<TPopupMenuItem>& Items) {
  return RunPopupMenu(Window(), Client, Items);
}

gboolean TGtkWindow::Draw(cairo_t* Cairo) {
  if (cairo_surface_t* buffer = FSink.NativeBackBuffer()) {
    // The buffer carries the device scale, so it paints at logical size.
    // While a resize waits for the form to repaint, its edge pixels stretch
    // over the new area rather than leaving it black.
    cairo_set_source_surface(Cairo, buffer, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(Cairo), CAIRO_EXTEND_PAD);
    cairo_set_operator(Cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(Cairo);
  }
#ifdef VANTROPE_BENCH
  // Benchmark builds only, when bench/ asks: when the program's first frame
  // was drawn, on the monotonic clock, and the processor time spent until
  // then; asked with "exit", the process ends there, so that a profiler
  // sees the start-up alone.
  static bool reported = false;
  const char* trace = std::getenv("VANTROPE_TRACE_FIRST_FRAME");
  if (!std::exchange(reported, true) && trace) {
    std::fprintf(stderr, "vantrope: first frame at %lld us, cpu %lld us\n",
                 static_cast<long long>(g_get_monotonic_time()),
                 static_cast<long long>(std::clock()) * 1000000 / CLOCKS_PER_SEC);
    if (std::strcmp(trace, "exit") == 0) std::_Exit(0);
  }
#endif
  return TRUE;
}

void TGtkWindow::TakeKeyboard() {
  if (gtk_window_get_focus(Window())) gtk_window_set_focus(Window(), nullptr);
}

void TGtkWindow::ButtonPress(GdkEventButton* Event) {
  TMouseButton button;
  if (Event->type == GDK_3BUTTON_PRESS || !ButtonOf(Event->button, button)) return;
  bool dbl = Event->type == GDK_2BUTTON_PRESS;
  if (!dbl && FollowedByDoublePress(*Event)) return;
  TakeKeyboard();
  TShiftState shift = ShiftState(Event->state);
  shift.Include(ButtonShift(button));
  FSink.NativeMouseDown(button, ClientPoint(Event->x, Event->y), shift, dbl);
}

void TGtkWindow::ButtonRelease(GdkEventButton* Event) {
  TMouseButton button;
  if (!ButtonOf(Event->button, button)) return;
  TShiftState shift = ShiftState(Event->state);
  shift.Exclude(ButtonShift(button));
  FSink.NativeMouseUp(button, ClientPoint(Event->x, Event->y), shift);
}

void TGtkWindow::Motion(GdkEventMotion* Event) {
  TPoint at = ClientPoint(Event->x, Event->y);
  TLife life = Life();
  TCursor cursor = FSink.NativeCursorAt(at);
  if (life.expired()) return;
  SetCursor(cursor);
  FSink.NativeMouseMove(at, ShiftState(Event->state));
}

void TGtkWindow::Leave(GdkEventCrossing* Event) {
  if (Event->detail == GDK_NOTIFY_INFERIOR) return;
  FSink.NativeMouseLeave();
}

void TGtkWindow::FocusIn(GdkEventFocus*) { FocusChanged(true); }

void TGtkWindow::FocusOut(GdkEventFocus*) { FocusChanged(false); }

void TGtkWindow::FocusChanged(bool Active) {
  const bool changed = Active != FKeyInput->Active();
  FKeyInput->SetActive(Active);
  if (!changed) return;
  TLife life = Life();
  FActivating = true;
  FSink.NativeActivate(Active);
  if (!life.expired()) FActivating = false;
}

void TGtkWindow::Configured(GdkEventConfigure*) { ScheduleConfigure(); }

// The window manager has placed its frame by now.
void TGtkWindow::Mapped(GdkEvent*) { ScheduleConfigure(); }

void TGtkWindow::ScheduleConfigure() {
  if (!FConfigureSource) {
    FConfigureSource = IdleOnce<&TGtkWindow::FlushConfigure>(ConfigurePriority, this, "configure");
  }
}

void TGtkWindow::FlushConfigure() {
  FConfigureSource = 0;
  GdkWindow* window = gtk_widget_get_window(FWindow.get());
  // Until the window manager has shown it, the window is nowhere yet.
  if (!window || (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN)) return;
  // Where the window is now, asked of the server: a configure event made
  // while the window manager was still framing the window can name the
  // frame's old place, and no event follows when only the frame moves.
  gint x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  TRect bounds = Bounds(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
  if (bounds == FBounds) return;
  FBounds = bounds;
  FSink.NativeConfigure(FBounds);
}

void TGtkWindow::StateChanged(GdkEventWindowState* Event) {
  // Only what the window manager did to these: other changes (focus, for
  // one) carry its last word on them, which a request may have overtaken.
  constexpr GdkWindowState kShown =
      GdkWindowState(GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_WITHDRAWN);
  // A hidden window is withdrawn, not minimised.
  const GdkWindowState state = Event->new_window_state;
  if (state & GDK_WINDOW_STATE_WITHDRAWN) return;
  if (Event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
    TLife life = Life();
    ReportFullScreen(state & GDK_WINDOW_STATE_FULLSCREEN);
    if (life.expired()) return;
  }
  if (!(Event->changed_mask & kShown)) return;
  // The window manager has answered; its new size is in the events at hand.
  EndGrowWait();
  // A window manager may drop the maximised state while the window covers
  // the screen and give it back after: the form keeps the one it had.
  if ((state & GDK_WINDOW_STATE_FULLSCREEN) && !(state & GDK_WINDOW_STATE_ICONIFIED)) return;
  Report(state & GDK_WINDOW_STATE_ICONIFIED   ? wsMinimized
         : state & GDK_WINDOW_STATE_MAXIMIZED ? wsMaximized
                                              : wsNormal);
}

// The form decides whether it closes.
void TGtkWindow::CloseRequested(GdkEvent*) { FSink.NativeCloseRequest(); }

void TGtkWindow::DesktopSettingChanged(GParamSpec* Property) {
  // Every window hears of new font options; the first to hear sets them.
  if (g_strcmp0(g_param_spec_get_name(Property), "font-options") == 0) FollowScreenFontOptions(FScreen);
  FSink.NativeSettingsChanged();
}

void TGtkWindow::ScaleChanged(GParamSpec*) {
  Integer scale = gtk_widget_get_scale_factor(FWindow.get());
  if (scale == FScale) return;
  FScale = scale;
  // The form checks its back buffer against the scale when it hears of
  // its bounds.
  FSink.NativeConfigure(FBounds);
}
