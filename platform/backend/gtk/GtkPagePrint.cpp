/*
 * Runs one print dialog for a web view and hands the answer to the engine's print operation. The
 * page's requests enter through Requested and must pass Refused; the user's enter through Asked,
 * which skips those checks. Both lead to OpenDialog, which sets FDialog and FOperation together.
 * Answered prints or notes the time of the cancel, then CloseDialog clears both.
 */
#include "backend/gtk/GtkPagePrint.h"

#include <gtk/gtkunixprint.h>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"
#include "core/Translate.h"

namespace {
// How long the page's print() is ignored after the user cancelled.
constexpr std::chrono::seconds CancelQuiet{30};
}  // namespace

TGtkPagePrint::TGtkPagePrint(IPagePrintSink& Owner, GtkWidget* View) : FOwner(Owner), FView(View) {
  ConnectSignal<&TGtkPagePrint::Requested, TRUE>(FView, "print", this);
}

TGtkPagePrint::~TGtkPagePrint() {
  g_signal_handlers_disconnect_by_data(FView, this);
  CloseDialog();
}

bool TGtkPagePrint::Requested(WebKitPrintOperation* Operation) {
  if (!Refused()) OpenDialog(Operation);
  return true;
}

void TGtkPagePrint::Asked(WebKitPrintOperation* Operation) {
  if (FDialog) {
    gtk_window_present(GTK_WINDOW(FDialog));
    return;
  }
  OpenDialog(Operation);
}

void TGtkPagePrint::OpenDialog(WebKitPrintOperation* Operation) {
  // Not modal: a modal dialog's nested main loop would hold the program
  // until the user answered it, past the window's close button.
  GtkWidget* toplevel = gtk_widget_get_toplevel(FView);
  // The topmost ancestor is not a window while the view is in none; the dialog then has no parent.
  FDialog =
      gtk_print_unix_dialog_new(Translate("Print"), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
  gtk_window_set_modal(GTK_WINDOW(FDialog), FALSE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(FDialog), TRUE);
  // A reference of our own, since the answer comes long after the signal that brought Operation
  // has returned.
  FOperation.reset(static_cast<WebKitPrintOperation*>(g_object_ref(Operation)));
  ConnectSignal<&TGtkPagePrint::Answered>(FDialog, "response", this);
  gtk_window_present(GTK_WINDOW(FDialog));
}

// The order matters: TakePrintAction uses up the click, so it is asked last, and a request refused
// for another reason leaves the click unspent. After a cancel at 0 s, a request at 29 s is
// refused, and one at 30 s goes on to the click check.
bool TGtkPagePrint::Refused() {
  const char* why = nullptr;
  if (FDialog) {
    why = Translate("ignoring the page's print request: the print dialog is open");
  } else if (FCancelled && TClock::now() - *FCancelled < CancelQuiet) {
    why = Translate("ignoring the page's print request: the print dialog was cancelled a moment ago");
  } else if (!FOwner.TakePrintAction()) {
    why = Translate("ignoring the page's print request: it did not come from a click or key in the page");
  }
  if (why) FOwner.ReportFromPage(Translate("ignored print requests"), why);
  return why != nullptr;
}

void TGtkPagePrint::Answered(gint Response) {
  if (Response == GTK_RESPONSE_OK) {
    GtkPrintUnixDialog* dialog = GTK_PRINT_UNIX_DIALOG(FDialog);
    // The settings come with a reference to release, the page setup below without one.
    TGObjectPtr<GtkPrintSettings> settings(gtk_print_unix_dialog_get_settings(dialog));
    const TWebKit& webkit = WebKit();
    webkit.print_operation_set_print_settings(FOperation.get(), settings.get());
    webkit.print_operation_set_page_setup(FOperation.get(), gtk_print_unix_dialog_get_page_setup(dialog));
    // The operation keeps itself until the pages are printed.
    webkit.print_operation_print(FOperation.get());
  } else {
    // Any answer but OK counts as a cancel, closing the dialog's window included.
    FCancelled = TClock::now();
  }
  CloseDialog();
}

void TGtkPagePrint::CloseDialog() {
  if (FDialog) {
    g_signal_handlers_disconnect_by_data(FDialog, this);
    gtk_widget_destroy(std::exchange(FDialog, nullptr));
  }
  FOperation.reset();
}
