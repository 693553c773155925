// The keyboard of one window: GDK key presses and releases turned into the
// form's key-downs, characters and key-ups, through the window's input
// method while the focused control takes text (so that Chinese, for one,
// can be composed in it).
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <set>

#include "backend/Backend.h"
#include "graphics/Handles.h"

class TGtkKeyInput {
 public:
  // Listens to Window's keys; tells Sink what they type.
  TGtkKeyInput(GtkWidget* Window, INativeWindowSink& Sink);
  ~TGtkKeyInput();
  TGtkKeyInput(const TGtkKeyInput&) = delete;
  TGtkKeyInput& operator=(const TGtkKeyInput&) = delete;

  // Whether the window has the keyboard; it gained or lost it.
  bool Active() const { return FActive; }
  void SetActive(bool Active);
  // The form's focused control takes text, or no longer does.
  void SetImeFocus(bool Focused);
  void SetImeCursorArea(const TRect& Client);
  void ResetIme();
  // iiNone keeps the input method away from the keys; iiLatin asks it
  // for letters only (its purpose), iiText for any text.
  void SetImeInput(TImeInput Input);

 private:
  bool KeyPress(GdkEventKey* Event);
  bool KeyRelease(GdkEventKey* Event);
  void FocusWidgetChanged(GtkWidget* Widget);
  void Realized();
  void Unrealized();
  void ImeCommit(const char* Text);
  void ImePreeditChanged();
  // Sends the input method's current text being composed to the form.
  void SendPreedit();
  void UpdateImeFocus();
  // A key the form cannot see as itself: the input method took it.
  void SendImeKey(TShiftState Shift, bool Repeat, const String& Chars, bool Preedit);
  // Key-down, then its characters; false when the window went away.
  bool SendKey(Word Key, TShiftState Shift, bool Repeat, const String& Chars);
  // A web view that holds the keyboard gets its keys from GTK itself.
  bool WebViewHasKeyboard() const;

  GtkWidget* FWindow;
  INativeWindowSink& FSink;
  TGObjectPtr<GtkIMContext> FIme;
  // Whether this object still exists after a call into the form, which
  // may free the window and this with it.
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
  bool FActive = false;
  // Physical keys held down, to tell auto-repeat from a new press.
  std::set<guint16> FKeysDown;
  bool FImeWanted = false;
  TImeInput FImeInput = iiText;
  bool FImeFocused = false;
  bool FComposing = false;
  // While a key goes through the input method: what it committed and
  // whether it changed the text being composed.
  bool FFiltering = false;
  String FFilterCommit;
  bool FFilterPreedit = false;
};
