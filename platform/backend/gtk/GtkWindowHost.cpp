#include "backend/gtk/GtkWindowHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "backend/gtk/GtkBackend.h"
#include "backend/gtk/GtkDialogs.h"
#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkKeys.h"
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

TGtkWindow* Self(gpointer Data) { return static_cast<TGtkWindow*>(Data); }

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
}  // namespace

TGtkWindow::TGtkWindow(INativeWindowSink& Sink, TGtkBackend& Backend) : FSink(Sink), FBackend(Backend) {
  // Our own references keep every widget we point at alive until we go,
  // whatever GTK does with the window meanwhile.
  FWindow = GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  gtk_window_set_decorated(Window(), FALSE);
  FOverlay = GTK_WIDGET(g_object_ref_sink(gtk_overlay_new()));
  FCanvas = GTK_WIDGET(g_object_ref_sink(gtk_drawing_area_new()));
  gtk_widget_add_events(FCanvas, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  gtk_container_add(GTK_CONTAINER(FOverlay), FCanvas);
  gtk_container_add(GTK_CONTAINER(FWindow), FOverlay);
  gtk_widget_show_all(FOverlay);
  FScale = gtk_widget_get_scale_factor(FWindow);

  FIme = gtk_im_multicontext_new();

  Connect(FCanvas, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
            GuardCallback("draw", [&] { Self(self)->Draw(cr); });
            return TRUE;
          }));
  Connect(FCanvas, "button-press-event",
          G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
            GuardCallback("button-press-event", [&] { Self(self)->ButtonPress(*e); });
            return TRUE;
          }));
  Connect(FCanvas, "button-release-event",
          G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
            GuardCallback("button-release-event", [&] { Self(self)->ButtonRelease(*e); });
            return TRUE;
          }));
  Connect(FCanvas, "motion-notify-event",
          G_CALLBACK(+[](GtkWidget*, GdkEventMotion* e, gpointer self) -> gboolean {
            GuardCallback("motion-notify-event", [&] { Self(self)->Motion(*e); });
            return TRUE;
          }));
  Connect(FCanvas, "leave-notify-event",
          G_CALLBACK(+[](GtkWidget*, GdkEventCrossing* e, gpointer self) -> gboolean {
            GuardCallback("leave-notify-event", [&] { Self(self)->Leave(*e); });
            return FALSE;
          }));
  Connect(FCanvas, "realize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
            GuardCallback("realize", [&] {
              TGtkWindow* w = Self(self);
              TCursor shown = w->FCursor;
              w->FCursor = crDefault;
              w->SetCursor(shown);
            });
          }));
  Connect(FWindow, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer self) {
            GuardCallback("realize", [&] {
              gtk_im_context_set_client_window(Self(self)->FIme, gtk_widget_get_window(widget));
            });
          }));
  Connect(FWindow, "unrealize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
            GuardCallback("unrealize", [&] { gtk_im_context_set_client_window(Self(self)->FIme, nullptr); });
          }));
  Connect(FWindow, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
            return GuardCallback("key-press-event", TRUE, [&] { return gboolean(Self(self)->KeyPress(*e)); });
          }));
  Connect(
      FWindow, "key-release-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
        return GuardCallback("key-release-event", TRUE, [&] { return gboolean(Self(self)->KeyRelease(*e)); });
      }));
  Connect(FWindow, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEventFocus*, gpointer self) -> gboolean {
            GuardCallback("focus-in-event", [&] { Self(self)->FocusChanged(true); });
            return FALSE;
          }));
  Connect(FWindow, "focus-out-event", G_CALLBACK(+[](GtkWidget*, GdkEventFocus*, gpointer self) -> gboolean {
            GuardCallback("focus-out-event", [&] { Self(self)->FocusChanged(false); });
            return FALSE;
          }));
  Connect(FWindow, "set-focus", G_CALLBACK(+[](GtkWindow*, GtkWidget*, gpointer self) {
            GuardCallback("set-focus", [&] { Self(self)->UpdateImeFocus(); });
          }),
          true);
  Connect(FWindow, "configure-event",
          G_CALLBACK(+[](GtkWidget*, GdkEventConfigure*, gpointer self) -> gboolean {
            GuardCallback("configure-event", [&] { Self(self)->ScheduleConfigure(); });
            return FALSE;
          }));
  Connect(FWindow, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
            // The window manager has placed its frame by now.
            GuardCallback("map-event", [&] { Self(self)->ScheduleConfigure(); });
            return FALSE;
          }));
  Connect(FWindow, "window-state-event",
          G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* e, gpointer self) -> gboolean {
            GuardCallback("window-state-event", [&] { Self(self)->StateChanged(e->new_window_state); });
            return FALSE;
          }));
  Connect(FWindow, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
            // The form decides whether it closes.
            GuardCallback("delete-event", [&] { Self(self)->FSink.NativeCloseRequest(); });
            return TRUE;
          }));
  Connect(FWindow, "notify::scale-factor", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
            GuardCallback("notify::scale-factor", [&] { Self(self)->ScaleChanged(); });
          }));
  Connect(FOverlay, "get-child-position", G_CALLBACK(TGtkWebView::Place));
  Connect(FIme, "commit", G_CALLBACK(+[](GtkIMContext*, const char* text, gpointer self) {
            GuardCallback("commit", [&] { Self(self)->ImeCommit(text); });
          }));
  Connect(FIme, "preedit-changed", G_CALLBACK(+[](GtkIMContext*, gpointer self) {
            GuardCallback("preedit-changed", [&] { Self(self)->ImePreeditChanged(); });
          }));
}

TGtkWindow::~TGtkWindow() {
  // Nothing may reach the form from here on: it is going away.
  for (gpointer instance : {static_cast<gpointer>(FWindow), static_cast<gpointer>(FOverlay),
                            static_cast<gpointer>(FCanvas), static_cast<gpointer>(FIme)}) {
    g_signal_handlers_disconnect_by_data(instance, this);
  }
  if (FUpdateSource) g_source_remove(FUpdateSource);
  if (FConfigureSource) g_source_remove(FConfigureSource);
  gtk_im_context_set_client_window(FIme, nullptr);
  g_object_unref(FIme);
  gtk_widget_destroy(FWindow);
  g_object_unref(FCanvas);
  g_object_unref(FOverlay);
  g_object_unref(FWindow);
  for (auto& [cursor, shape] : FCursors) {
    if (shape) g_object_unref(shape);
  }
}

void TGtkWindow::Connect(gpointer Instance, const char* Signal, GCallback Handler, bool After) {
  g_signal_connect_data(Instance, Signal, Handler, this, nullptr, After ? G_CONNECT_AFTER : GConnectFlags(0));
}

void TGtkWindow::SetBounds(const TRect& ScreenBounds) {
  FBounds = ScreenBounds;
  gtk_window_move(Window(), ScreenBounds.Left, ScreenBounds.Top);
  gtk_window_resize(Window(), std::max(1, ScreenBounds.Width()), std::max(1, ScreenBounds.Height()));
}

void TGtkWindow::SetTitle(const String& Title) { gtk_window_set_title(Window(), ToUtf8(Title).c_str()); }

void TGtkWindow::Show(bool Activate) {
  if (gtk_widget_get_visible(FWindow)) {
    if (Activate) gtk_window_present_with_time(Window(), gtk_get_current_event_time());
    return;
  }
  gtk_window_set_focus_on_map(Window(), Activate);
  gtk_widget_show(FWindow);
}

void TGtkWindow::Hide() { gtk_widget_hide(FWindow); }

void TGtkWindow::Maximize() {
  FWantMaximized = true;
  gtk_window_maximize(Window());
}

void TGtkWindow::Minimize() {
  FWantIconified = true;
  gtk_window_iconify(Window());
}

void TGtkWindow::Restore() {
  // Asked twice in a row (out of minimised, then out of maximised), the
  // second call must see the first as done.
  if (FWantIconified) {
    FWantIconified = false;
    gtk_window_deiconify(Window());
  } else if (FWantMaximized) {
    FWantMaximized = false;
    gtk_window_unmaximize(Window());
  }
}

void TGtkWindow::Present(const TRect& Area) {
  gtk_widget_queue_draw_area(FCanvas, Area.Left, Area.Top, Area.Width(), Area.Height());
}

void TGtkWindow::ScheduleUpdate() {
  if (FUpdateSource) return;
  FUpdateSource = g_idle_add_full(
      UpdatePriority,
      +[](gpointer self) -> gboolean {
        GuardCallback("update", [&] { Self(self)->RunUpdate(); });
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TGtkWindow::RunUpdate() {
  FUpdateSource = 0;
  FSink.NativeUpdate();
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
  gtk_widget_set_tooltip_text(FCanvas, Text.empty() ? nullptr : ToUtf8(Text).c_str());
}

void TGtkWindow::SetCursor(TCursor Cursor) {
  if (Cursor == crArrow) Cursor = crDefault;
  GdkWindow* target = gtk_widget_get_window(FCanvas);
  if (Cursor == FCursor || !target) {
    FCursor = Cursor;
    return;
  }
  FCursor = Cursor;
  auto it = FCursors.find(Cursor);
  if (it == FCursors.end()) {
    const char* name = CursorName(Cursor);
    GdkCursor* shape = name ? gdk_cursor_new_from_name(gtk_widget_get_display(FCanvas), name) : nullptr;
    it = FCursors.emplace(Cursor, shape).first;
  }
  gdk_window_set_cursor(target, it->second);
}

Integer TGtkWindow::ScaleFactor() const { return gtk_widget_get_scale_factor(FWindow); }

cairo_surface_t* TGtkWindow::CreateBackBuffer(Integer Width, Integer Height) {
  // An image that the display server can read straight from shared memory
  // where it has that: presenting it needs no copy into an upload buffer.
  gtk_widget_realize(FCanvas);
  return gdk_window_create_similar_image_surface(gtk_widget_get_window(FCanvas), CAIRO_FORMAT_RGB24, Width,
                                                 Height, 1);
}

void TGtkWindow::SetImeFocus(bool Focused) {
  FImeWanted = Focused;
  UpdateImeFocus();
}

void TGtkWindow::SetImeCursorArea(const TRect& Client) {
  GdkRectangle area{Client.Left, Client.Top, Client.Width(), Client.Height()};
  gtk_im_context_set_cursor_location(FIme, &area);
}

void TGtkWindow::ResetIme() { gtk_im_context_reset(FIme); }

std::unique_ptr<TNativeWebView> TGtkWindow::CreateWebView() {
  return std::make_unique<TGtkWebView>(GTK_OVERLAY(FOverlay), FBackend);
}

Integer TGtkWindow::PopupMenu(TPoint Client, const std::vector<TPopupMenuItem>& Items) {
  return RunPopupMenu(Window(), Client, Items);
}

void TGtkWindow::Draw(cairo_t* Cairo) {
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
  // then.
  static bool reported = false;
  if (!std::exchange(reported, true) && std::getenv("VANTROPE_TRACE_FIRST_FRAME")) {
    std::fprintf(stderr, "vantrope: first frame at %lld us, cpu %lld us\n",
                 static_cast<long long>(g_get_monotonic_time()),
                 static_cast<long long>(std::clock()) * 1000000 / CLOCKS_PER_SEC);
  }
#endif
}

void TGtkWindow::TakeKeyboard() {
  if (gtk_window_get_focus(Window())) gtk_window_set_focus(Window(), nullptr);
}

void TGtkWindow::ButtonPress(const GdkEventButton& Event) {
  TMouseButton button;
  if (Event.type == GDK_3BUTTON_PRESS || !ButtonOf(Event.button, button)) return;
  bool dbl = Event.type == GDK_2BUTTON_PRESS;
  if (!dbl && FollowedByDoublePress(Event)) return;
  TakeKeyboard();
  TShiftState shift = ShiftState(Event.state);
  shift.Include(ButtonShift(button));
  FSink.NativeMouseDown(button, ClientPoint(Event.x, Event.y), shift, dbl);
}

void TGtkWindow::ButtonRelease(const GdkEventButton& Event) {
  TMouseButton button;
  if (!ButtonOf(Event.button, button)) return;
  TShiftState shift = ShiftState(Event.state);
  shift.Exclude(ButtonShift(button));
  FSink.NativeMouseUp(button, ClientPoint(Event.x, Event.y), shift);
}

void TGtkWindow::Motion(const GdkEventMotion& Event) {
  TPoint at = ClientPoint(Event.x, Event.y);
  TLife life = Life();
  TCursor cursor = FSink.NativeCursorAt(at);
  if (life.expired()) return;
  SetCursor(cursor);
  FSink.NativeMouseMove(at, ShiftState(Event.state));
}

void TGtkWindow::Leave(const GdkEventCrossing& Event) {
  if (Event.detail == GDK_NOTIFY_INFERIOR) return;
  FSink.NativeMouseLeave();
}

bool TGtkWindow::SendKey(Word Key, TShiftState Shift, bool Repeat, const String& Chars) {
  TLife life = Life();
  FSink.NativeKeyDown(Key, Shift, Repeat);
  for (Char c : Chars) {
    if (life.expired()) return false;
    FSink.NativeChar(c);
  }
  return !life.expired();
}

void TGtkWindow::SendImeKey(TShiftState Shift, bool Repeat, const String& Chars, bool Preedit) {
  if (SendKey(VK_PROCESSKEY, Shift, Repeat, Chars) && Preedit) SendPreedit();
}

bool TGtkWindow::KeyPress(GdkEventKey& Event) {
  // A web view that holds the keyboard gets its keys from GTK itself.
  if (gtk_window_get_focus(Window())) return false;
  TKeyLevels levels =
      KeyLevels(gdk_keymap_get_for_display(gtk_widget_get_display(FWindow)), Event.hardware_keycode);
  Word key = VirtualKey(Event.keyval, levels);
  TShiftState shift = KeyShiftState(Event.state, key, true);
  bool repeat = !FKeysDown.insert(Event.hardware_keycode).second;
  String chars = KeyChars(Event.keyval, key, shift);
  if (FImeFocused) {
    FFiltering = true;
    FFilterCommit.clear();
    FFilterPreedit = false;
    bool taken = gtk_im_context_filter_keypress(FIme, &Event);
    FFiltering = false;
    if (taken) {
      if (key != 0 && !FFilterCommit.empty() && FFilterCommit == chars) {
        // The input method typed the key's own character: an ordinary key.
        SendKey(key, shift, repeat, chars);
      } else if (!FFilterCommit.empty() || FFilterPreedit) {
        SendImeKey(shift, repeat, FFilterCommit, FFilterPreedit);
      }
      return true;
    }
  }
  // A key remapped to type a character has no key code of its own; it
  // reaches the form the way an input method's text does.
  SendKey(key != 0 ? key : VK_PROCESSKEY, shift, repeat, chars);
  return true;
}

bool TGtkWindow::KeyRelease(GdkEventKey& Event) {
  if (gtk_window_get_focus(Window())) return false;
  FKeysDown.erase(Event.hardware_keycode);
  if (FImeFocused && gtk_im_context_filter_keypress(FIme, &Event)) return true;
  TKeyLevels levels =
      KeyLevels(gdk_keymap_get_for_display(gtk_widget_get_display(FWindow)), Event.hardware_keycode);
  Word key = VirtualKey(Event.keyval, levels);
  if (key != 0) FSink.NativeKeyUp(key, KeyShiftState(Event.state, key, false));
  return true;
}

void TGtkWindow::ImeCommit(const char* Text) {
  String text = FromUtf8(Text ? Text : "");
  if (FFiltering) {
    FFilterCommit += text;
    return;
  }
  // Text an input method sends by itself, once a choice is made.
  if (!text.empty()) SendImeKey({}, false, text, false);
}

void TGtkWindow::ImePreeditChanged() {
  if (FFiltering) {
    FFilterPreedit = true;
    return;
  }
  gchar* text = nullptr;
  gtk_im_context_get_preedit_string(FIme, &text, nullptr, nullptr);
  bool starts = !FComposing && text && *text;
  g_free(text);
  // A composition that the input method begins on its own comes with the
  // key-down the form expects for a key that it takes.
  if (starts) {
    SendImeKey({}, false, {}, true);
  } else {
    SendPreedit();
  }
}

void TGtkWindow::SendPreedit() {
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(FIme, &text, nullptr, &cursor);
  std::string utf8 = text ? text : "";
  g_free(text);
  FComposing = !utf8.empty();
  // The cursor counts characters; the form counts UTF-16 units.
  const char* end =
      g_utf8_offset_to_pointer(utf8.c_str(), std::clamp<glong>(cursor, 0, g_utf8_strlen(utf8.c_str(), -1)));
  Integer cursor16 =
      static_cast<Integer>(FromUtf8(std::string_view(utf8.c_str(), end - utf8.c_str())).size());
  FSink.NativeImePreedit(FromUtf8(utf8), cursor16);
}

void TGtkWindow::UpdateImeFocus() {
  bool wanted = FImeWanted && FActive && !gtk_window_get_focus(Window());
  if (wanted == FImeFocused) return;
  FImeFocused = wanted;
  if (wanted) {
    gtk_im_context_focus_in(FIme);
  } else {
    gtk_im_context_focus_out(FIme);
  }
}

void TGtkWindow::FocusChanged(bool Active) {
  if (!Active) FKeysDown.clear();
  if (Active == FActive) return;
  FActive = Active;
  UpdateImeFocus();
  FSink.NativeActivate(Active);
}

void TGtkWindow::ScheduleConfigure() {
  if (FConfigureSource) return;
  FConfigureSource = g_idle_add_full(
      ConfigurePriority,
      +[](gpointer self) -> gboolean {
        GuardCallback("configure", [&] { Self(self)->FlushConfigure(); });
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TGtkWindow::FlushConfigure() {
  FConfigureSource = 0;
  GdkWindow* window = gtk_widget_get_window(FWindow);
  // Until the window manager has shown it, the window is nowhere yet.
  if (!window || (gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN)) return;
  TLife life = Life();
  StateChanged(gdk_window_get_state(window));
  if (life.expired()) return;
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

void TGtkWindow::StateChanged(GdkWindowState State) {
  // A hidden window is withdrawn, not minimised.
  if (State & GDK_WINDOW_STATE_WITHDRAWN) return;
  FWantIconified = (State & GDK_WINDOW_STATE_ICONIFIED) != 0;
  FWantMaximized = (State & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  TWindowState state = FWantIconified ? wsMinimized : FWantMaximized ? wsMaximized : wsNormal;
  if (state == FState) return;
  FState = state;
  FSink.NativeStateChanged(state);
}

void TGtkWindow::ScaleChanged() {
  Integer scale = gtk_widget_get_scale_factor(FWindow);
  if (scale == FScale) return;
  FScale = scale;
  // The form checks its back buffer against the scale when it hears of
  // its bounds.
  FSink.NativeConfigure(FBounds);
}
