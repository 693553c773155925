#include "backend/gtk/GtkDialogs.h"

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkTheme.h"
#include "core/MessageBoxes.h"
#include "graphics/Handles.h"

namespace {
constexpr Cardinal ButtonsMask = 0x0F;
constexpr Cardinal IconMask = 0xF0;
// GTK's text domain, whose translations label its own menus.
constexpr const char* kGtkDomain = "gtk30";

GtkButtonsType Buttons(Cardinal Type) {
  switch (Type & ButtonsMask) {
    case MB_OKCANCEL:
      return GTK_BUTTONS_OK_CANCEL;
    case MB_YESNO:
      return GTK_BUTTONS_YES_NO;
    default:
      return GTK_BUTTONS_OK;
  }
}

GtkMessageType Icon(Cardinal Type) {
  switch (Type & IconMask) {
    case MB_ICONERROR:
      return GTK_MESSAGE_ERROR;
    case MB_ICONWARNING:
      return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION:
      return GTK_MESSAGE_INFO;
    default:
      return GTK_MESSAGE_OTHER;
  }
}

Integer Answer(gint Response, GtkButtonsType Buttons) {
  switch (Response) {
    case GTK_RESPONSE_OK:
      return IDOK;
    case GTK_RESPONSE_YES:
      return IDYES;
    case GTK_RESPONSE_NO:
      return IDNO;
    case GTK_RESPONSE_CANCEL:
      return IDCANCEL;
    default:
      return Buttons == GTK_BUTTONS_OK ? IDOK : IDCANCEL;
  }
}

// "&Paste" marks its mnemonic as GTK's "_Paste" does; "&&" is a plain "&".
std::string Mnemonic(const String& Caption) {
  std::string text = ToUtf8(Caption), result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      result += "__";
    } else if (text[i] != '&') {
      result += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      result += '&';
      ++i;
    } else {
      result += '_';
    }
  }
  return result;
}

// GTK's "_Paste" as "&Paste": the way back from Mnemonic.
String AccessKeyCaption(std::string_view Label) {
  std::string result;
  for (size_t i = 0; i < Label.size(); ++i) {
    if (Label[i] == '_' && i + 1 < Label.size() && Label[i + 1] == '_') {
      result += '_';
      ++i;
    } else if (Label[i] == '_') {
      result += '&';
    } else if (Label[i] == '&') {
      result += "&&";
    } else {
      result += Label[i];
    }
  }
  return FromUtf8(result);
}

// A context menu while it is up: a loop of its own that ends when the
// menu closes, and the item chosen.
class TMenuRun {
 public:
  TMenuRun() : FLoop(g_main_loop_new(nullptr, FALSE)) {}
  ~TMenuRun() { g_main_loop_unref(FLoop); }
  TMenuRun(const TMenuRun&) = delete;
  TMenuRun& operator=(const TMenuRun&) = delete;

  void Run() { g_main_loop_run(FLoop); }
  void Closed() { g_main_loop_quit(FLoop); }
  Integer Choice() const { return FChosen; }
  void Choose(Integer Index) { FChosen = Index; }

 private:
  GMainLoop* FLoop;
  Integer FChosen = -1;
};

// One item of the menu: activating it makes it the choice.
struct TMenuChoice {
  TMenuRun* Run;
  Integer Index;
  void Activated() { Run->Choose(Index); }
};
}  // namespace

Integer RunMessageBox(GtkWindow* Owner, const String& Text, const String& Caption, Cardinal Type) {
  LoadDesktopTheme();
  GtkButtonsType buttons = Buttons(Type);
  GtkWidget* dialog =
      gtk_message_dialog_new(Owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             Icon(Type), buttons, "%s", ToUtf8(Text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(Caption).c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                  buttons == GTK_BUTTONS_YES_NO ? GTK_RESPONSE_YES : GTK_RESPONSE_OK);
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return Answer(response, buttons);
}

String ToolkitCaption(const String& Caption) {
  const std::string label = Mnemonic(Caption);
  const char* translated = g_dgettext(kGtkDomain, label.c_str());
  // GTK's entry menu has no Undo; its stock labels have one.
  if (label == translated) translated = g_dpgettext2(kGtkDomain, "Stock label", label.c_str());
  return label == translated ? Caption : AccessKeyCaption(translated);
}

Integer RunPopupMenu(GtkWindow* Owner, TPoint Client, const std::vector<TPopupMenuItem>& Items) {
  GdkWindow* where = Owner ? gtk_widget_get_window(GTK_WIDGET(Owner)) : nullptr;
  if (!where || Items.empty()) return -1;
  LoadDesktopTheme();
  TGObjectPtr<GtkWidget> menu(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
  TMenuRun run;
  std::vector<TMenuChoice> choices;
  choices.reserve(Items.size());
  for (size_t i = 0; i < Items.size(); ++i) {
    GtkWidget* item = Items[i].Caption.empty()
                          ? gtk_separator_menu_item_new()
                          : gtk_menu_item_new_with_mnemonic(Mnemonic(Items[i].Caption).c_str());
    gtk_widget_set_sensitive(item, Items[i].Enabled);
    choices.push_back({&run, static_cast<Integer>(i)});
    ConnectSignal<&TMenuChoice::Activated>(item, "activate", &choices.back());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), item);
  }
  gtk_widget_show_all(menu.get());
  // GTK activates the chosen item right after it closes the menu, within
  // the same turn of the loop, so the choice is in when the loop ends.
  ConnectSignal<&TMenuRun::Closed>(menu.get(), "deactivate", &run);
  GdkRectangle at{Client.X, Client.Y, 1, 1};
  GdkEvent* trigger = gtk_get_current_event();
  gtk_menu_popup_at_rect(GTK_MENU(menu.get()), where, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
  if (trigger) gdk_event_free(trigger);
  // A menu that could not take the pointer never shows, and never closes.
  if (gtk_widget_get_visible(menu.get())) run.Run();
  g_signal_handlers_disconnect_by_data(menu.get(), &run);
  gtk_widget_destroy(menu.get());
  return run.Choice();
}
