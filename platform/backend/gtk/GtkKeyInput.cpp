/*
 * Feeds one window's GDK key events and its input method's output to the sink as key-downs,
 * characters, key-ups and preedit text. A press is translated into a key code, shift state and
 * characters, then offered to the input method if that has the focus. Commits and preedit changes
 * arriving during this filtering are only recorded, and the press handler decides afterwards what
 * to send; at other times they go straight to the sink. A sink call may destroy the object, so
 * sending reports whether it survived.
 */
#include "backend/gtk/GtkKeyInput.h"

#include <algorithm>
#include <string>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkKeys.h"
#include "core/Utf16.h"
#include "core/Messages.h"

TGtkKeyInput::TGtkKeyInput(GtkWidget* Window, INativeWindowSink& Sink)
    : FWindow(Window), FSink(Sink), FIme(gtk_im_multicontext_new()) {
  ConnectSignal<&TGtkKeyInput::KeyPress, TRUE>(FWindow, "key-press-event", this);
  ConnectSignal<&TGtkKeyInput::KeyRelease, TRUE>(FWindow, "key-release-event", this);
  // Runs after the default handler, so that gtk_window_get_focus already gives the new focus
  // widget when UpdateImeFocus asks.
  ConnectSignal<&TGtkKeyInput::FocusWidgetChanged>(FWindow, "set-focus", this, G_CONNECT_AFTER);
  ConnectSignal<&TGtkKeyInput::Realized>(FWindow, "realize", this);
  ConnectSignal<&TGtkKeyInput::Unrealized>(FWindow, "unrealize", this);
  ConnectSignal<&TGtkKeyInput::ImeCommit>(FIme.get(), "commit", this);
  ConnectSignal<&TGtkKeyInput::ImePreeditChanged>(FIme.get(), "preedit-changed", this);
}

TGtkKeyInput::~TGtkKeyInput() {
  // The handlers carry a bare pointer to this object, and either GObject may outlive it.
  g_signal_handlers_disconnect_by_data(FWindow, this);
  g_signal_handlers_disconnect_by_data(FIme.get(), this);
  gtk_im_context_set_client_window(FIme.get(), nullptr);
}

// The GdkWindow exists only while the widget is realized, so the input method gets it here and
// gives it up in Unrealized.
void TGtkKeyInput::Realized() {
  gtk_im_context_set_client_window(FIme.get(), gtk_widget_get_window(FWindow));
}

void TGtkKeyInput::Unrealized() { gtk_im_context_set_client_window(FIme.get(), nullptr); }

bool TGtkKeyInput::WebViewHasKeyboard() const { return gtk_window_get_focus(GTK_WINDOW(FWindow)) != nullptr; }

void TGtkKeyInput::SetActive(bool Active) {
  // A key released while another window has the keyboard goes unreported here; left in the set,
  // its next press would count as a repeat.
  if (!Active) FKeysDown.clear();
  FActive = Active;
  UpdateImeFocus();
}

void TGtkKeyInput::SetImeFocus(bool Focused) {
  FImeWanted = Focused;
  UpdateImeFocus();
}

void TGtkKeyInput::SetImeCursorArea(const TRect& Client) {
  GdkRectangle area{Client.Left, Client.Top, Client.Width(), Client.Height()};
  gtk_im_context_set_cursor_location(FIme.get(), &area);
}

void TGtkKeyInput::ResetIme() { gtk_im_context_reset(FIme.get()); }

void TGtkKeyInput::SetImeInput(TImeInput Input) {
  if (FImeInput == Input) return;
  FImeInput = Input;
  g_object_set(FIme.get(), "input-purpose",
               Input == iiLatin ? GTK_INPUT_PURPOSE_ALPHA : GTK_INPUT_PURPOSE_FREE_FORM, nullptr);
  UpdateImeFocus();
}

void TGtkKeyInput::FocusWidgetChanged(GtkWidget*) { UpdateImeFocus(); }

void TGtkKeyInput::UpdateImeFocus() {
  bool wanted = FImeWanted && FImeInput != iiNone && FActive && !WebViewHasKeyboard();
  // Tells the input method only of real changes, since several setters and the focus signal all
  // end up here.
  if (wanted == FImeFocused) return;
  FImeFocused = wanted;
  if (wanted) {
    gtk_im_context_focus_in(FIme.get());
  } else {
    gtk_im_context_focus_out(FIme.get());
  }
}

bool TGtkKeyInput::SendKey(Word Key, TShiftState Shift, bool Repeat, const String& Chars) {
  // Kept on the stack, so it can still be asked after a sink call has destroyed this object and
  // FLife with it.
  std::weak_ptr<int> life = FLife;
  FSink.NativeKeyDown(Key, Shift, Repeat);
  for (Char c : Chars) {
    if (life.expired()) return false;
    FSink.NativeChar(c);
  }
  return !life.expired();
}

void TGtkKeyInput::SendImeKey(TShiftState Shift, bool Repeat, const String& Chars, bool Preedit) {
  if (SendKey(VK_PROCESSKEY, Shift, Repeat, Chars) && Preedit) SendPreedit();
}

bool TGtkKeyInput::KeyPress(GdkEventKey* Event) {
  if (WebViewHasKeyboard()) return false;
  TKeyLevels levels =
      KeyLevels(gdk_keymap_get_for_display(gtk_widget_get_display(FWindow)), Event->hardware_keycode);
  Word key = VirtualKey(Event->keyval, levels);
  TShiftState shift = KeyShiftState(Event->state, key, true);
  // insert reports false in second when the keycode is already held: a second press with no
  // release between them is auto-repeat.
  bool repeat = !FKeysDown.insert(Event->hardware_keycode).second;
  String chars = KeyChars(Event->keyval, key, shift);
  if (FImeFocused) {
    FFiltering = true;
    FFilterCommit.clear();
    FFilterPreedit = false;
    bool taken = gtk_im_context_filter_keypress(FIme.get(), Event);
    FFiltering = false;
    if (taken) {
      // With "a" committed for the A key, chars is "a" too, so the form gets key 'A' and not
      // VK_PROCESSKEY.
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

bool TGtkKeyInput::KeyRelease(GdkEventKey* Event) {
  if (WebViewHasKeyboard()) return false;
  // Done before the input method sees the release, which it may take; the key must be forgotten
  // either way.
  FKeysDown.erase(Event->hardware_keycode);
  if (FImeFocused && gtk_im_context_filter_keypress(FIme.get(), Event)) return true;
  TKeyLevels levels =
      KeyLevels(gdk_keymap_get_for_display(gtk_widget_get_display(FWindow)), Event->hardware_keycode);
  Word key = VirtualKey(Event->keyval, levels);
  if (key != 0) FSink.NativeKeyUp(key, KeyShiftState(Event->state, key, false));
  return true;
}

void TGtkKeyInput::ImeCommit(const char* Text) {
  String text = FromUtf8(Text ? Text : "");
  if (FFiltering) {
    // Appended, as one key may cause more than one commit.
    FFilterCommit += text;
    return;
  }
  // Text an input method sends by itself, once a choice is made.
  if (!text.empty()) SendImeKey({}, false, text, false);
}

void TGtkKeyInput::ImePreeditChanged() {
  if (FFiltering) {
    FFilterPreedit = true;
    return;
  }
  gchar* text = nullptr;
  gtk_im_context_get_preedit_string(FIme.get(), &text, nullptr, nullptr);
  // FComposing still holds the state of the last SendPreedit, so this is true only when the text
  // goes from empty to non-empty.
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

void TGtkKeyInput::SendPreedit() {
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(FIme.get(), &text, nullptr, &cursor);
  std::string utf8 = text ? text : "";
  g_free(text);
  // Set before the sink call, which may free this object.
  FComposing = !utf8.empty();
  // The cursor counts characters; the form counts UTF-16 units.
  const String preedit = FromUtf8(utf8);
  FSink.NativeImePreedit(preedit, static_cast<Integer>(UnitOfCodePoint(preedit, std::max<gint>(cursor, 0))));
}
