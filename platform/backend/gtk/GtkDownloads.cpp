#include "backend/gtk/GtkDownloads.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"
#include "backend/gtk/GtkWebView.h"
#include "core/Translate.h"
#include "web/DownloadName.h"
#include "web/PageReports.h"

namespace {
constexpr const char* AskedKey = "vantrope-download-asked";
// Tries at a free name for the partial file before giving up.
constexpr int PartialNameTries = 100;

std::string RequestUri(WebKitDownload* Download) {
  const TWebKit& webkit = WebKit();
  WebKitURIRequest* request = webkit.download_get_request(Download);
  const char* uri = request ? webkit.uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// Where the save dialog opens: the desktop's download folder, else home.
std::string DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
  return g_get_home_dir();
}

// A name beside Target that nothing has (not even a dangling link), for
// the download to be written under until it is complete; empty when none
// is found. The engine creates it and would not write over one made since.
std::string PartialBeside(const std::string& Target) {
  gchar* folder = g_path_get_dirname(Target.c_str());
  std::string partial;
  for (int i = 0; i < PartialNameTries && partial.empty(); ++i) {
    gchar* name = g_strdup_printf(".vantrope-%08x.part", g_random_int());
    gchar* path = g_build_filename(folder, name, nullptr);
    GStatBuf info;
    if (g_lstat(path, &info) != 0 && errno == ENOENT) partial = path;
    g_free(path);
    g_free(name);
  }
  g_free(folder);
  return partial;
}

void Report(TGtkWebView* View, const std::string& Line) {
  if (View)
    View->ReportFromPage(Translate("refused downloads"), Line);
  else
    WriteStderrLine(Line);
}
}  // namespace

// One download that a user's action started: its save dialog, then the
// file it is written to until it is complete.
class TGtkDownload {
 public:
  TGtkDownload(TGtkDownloads& Owner, WebKitDownload* Download);
  ~TGtkDownload();
  TGtkDownload(const TGtkDownload&) = delete;
  TGtkDownload& operator=(const TGtkDownload&) = delete;

  bool Over() const { return FOver; }

 private:
  // The engine asks where the download goes once the site has answered;
  // it waits, writing nothing, until the user has answered the dialog.
  bool DecideDestination(gchar* Suggested);
  void Answered(gint Response);
  void CloseDialog();
  void CreatedDestination(gchar* Destination);
  void Progressed(GParamSpec* Property);
  void Failed(GError* Error);
  void Finished();
  // Ends the download here: the engine stops it, what it wrote goes.
  void Cancel();
  void End();
  void RemovePartial();
  TGtkWebView* View() const;
  // Where the file went or why it did not, in the page's window; a
  // failure also on stderr.
  void Tell(const std::string& Text, bool Failure);

  TGtkDownloads& FOwner;
  TGObjectPtr<WebKitDownload> FDownload;
  TGObjectPtr<GtkFileChooserNative> FDialog;
  std::string FUri;
  // The name offered in the dialog, the file the user chose, and the one
  // written until it is complete.
  std::string FName;
  std::string FTarget;
  std::string FPartial;
  // Whether the engine has made the partial file, which is then ours.
  bool FCreated = false;
  bool FOver = false;
};

TGtkDownload::TGtkDownload(TGtkDownloads& Owner, WebKitDownload* Download)
    : FOwner(Owner), FDownload(static_cast<WebKitDownload*>(g_object_ref(Download))), FUri(RequestUri(Download)) {
  ConnectSignal<&TGtkDownload::DecideDestination, TRUE>(Download, "decide-destination", this);
  ConnectSignal<&TGtkDownload::CreatedDestination>(Download, "created-destination", this);
  ConnectSignal<&TGtkDownload::Progressed>(Download, "notify::estimated-progress", this);
  ConnectSignal<&TGtkDownload::Failed>(Download, "failed", this);
  ConnectSignal<&TGtkDownload::Finished>(Download, "finished", this);
}

TGtkDownload::~TGtkDownload() {
  g_signal_handlers_disconnect_by_data(FDownload.get(), this);
  if (FDialog) CloseDialog();
  if (!FOver) Cancel();
}

TGtkWebView* TGtkDownload::View() const { return TGtkWebView::Of(WebKit().download_get_web_view(FDownload.get())); }

bool TGtkDownload::DecideDestination(gchar* Suggested) {
  if (FOver || FDialog || !FTarget.empty()) return true;
  if (FOwner.Asking()) {
    Report(View(), TranslateFormat("not downloading %1$s: another download is waiting for its file name",
                                   {AddressForLine(FUri)}));
    Cancel();
    End();
    return true;
  }
  FName = DownloadName(Suggested ? Suggested : "", Translate("download"));
  WebKitWebView* page = WebKit().download_get_web_view(FDownload.get());
  GtkWidget* top = page ? gtk_widget_get_toplevel(GTK_WIDGET(page)) : nullptr;
  FDialog.reset(gtk_file_chooser_native_new(Translate("Save Download"),
                                            top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr,
                                            GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(FDialog.get());
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, DownloadFolder().c_str());
  gtk_file_chooser_set_current_name(chooser, FName.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(FDialog.get()), TRUE);
  ConnectSignal<&TGtkDownload::Answered>(FDialog.get(), "response", this);
  FOwner.SetAsking(this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(FDialog.get()));
  return true;
}

void TGtkDownload::CloseDialog() {
  if (FOwner.Asking() == this) FOwner.SetAsking(nullptr);
  TGObjectPtr<GtkFileChooserNative> dialog = std::move(FDialog);
  g_signal_handlers_disconnect_by_data(dialog.get(), this);
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog.get()));
}

void TGtkDownload::Answered(gint Response) {
  gchar* file =
      Response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(FDialog.get())) : nullptr;
  CloseDialog();
  if (!file) {
    Cancel();
    End();
    return;
  }
  FTarget = file;
  g_free(file);
  FPartial = PartialBeside(FTarget);
  if (FPartial.empty()) {
    Tell(TranslateFormat("%1$s was not downloaded: no room for a partial file beside it", {FTarget}), true);
    Cancel();
    End();
    return;
  }
  const TWebKit& webkit = WebKit();
  webkit.download_set_allow_overwrite(FDownload.get(), FALSE);
  gchar* uri = g_filename_to_uri(FPartial.c_str(), nullptr, nullptr);
  webkit.download_set_destination(FDownload.get(), uri);
  g_free(uri);
  if (TGtkWebView* view = View()) view->ShowDownloadProgress(webkit.download_get_estimated_progress(FDownload.get()));
}

void TGtkDownload::CreatedDestination(gchar*) { FCreated = true; }

void TGtkDownload::Progressed(GParamSpec*) {
  if (FOver || FTarget.empty()) return;
  if (TGtkWebView* view = View())
    view->ShowDownloadProgress(WebKit().download_get_estimated_progress(FDownload.get()));
}

void TGtkDownload::Failed(GError* Error) {
  if (FOver) return;
  std::string reason = Error && Error->message ? Error->message : Translate("unknown error");
  if (FDialog) CloseDialog();
  FOver = true;
  RemovePartial();
  Tell(TranslateFormat("%1$s was not downloaded: %2$s", {FTarget.empty() ? AddressForLine(FUri) : FTarget, reason}),
       true);
  End();
}

void TGtkDownload::Finished() {
  // The engine ends a failed download with this too, after saying so.
  if (FOver) return;
  FOver = true;
  const TWebKit& webkit = WebKit();
  WebKitURIResponse* response = webkit.download_get_response(FDownload.get());
  // The length the site announced; 0, or -1 seen unsigned, when it did not.
  guint64 expected = response ? webkit.uri_response_get_content_length(response) : 0;
  if (expected > G_MAXINT64) expected = 0;
  guint64 received = webkit.download_get_received_data_length(FDownload.get());
  if (FTarget.empty() || !FCreated) {
    RemovePartial();
    Tell(TranslateFormat("%1$s was not downloaded: %2$s", {AddressForLine(FUri), Translate("nothing was written")}),
         true);
  } else if (received < expected) {
    // The engine reports a transfer the site broke off as finished.
    RemovePartial();
    Tell(TranslateFormat("%1$s was not downloaded: the site sent %2$s of %3$s bytes",
                         {FTarget, std::to_string(received), std::to_string(expected)}),
         true);
  } else if (g_rename(FPartial.c_str(), FTarget.c_str()) != 0) {
    int error = errno;
    RemovePartial();
    Tell(TranslateFormat("%1$s was not downloaded: %2$s", {FTarget, std::strerror(error)}), true);
  } else {
    Tell(TranslateFormat("Downloaded to %1$s", {FTarget}), false);
  }
  End();
}

void TGtkDownload::Cancel() {
  FOver = true;
  WebKit().download_cancel(FDownload.get());
  RemovePartial();
}

void TGtkDownload::End() {
  if (TGtkWebView* view = View()) view->EndDownloadProgress();
  FOwner.Ended();
}

void TGtkDownload::RemovePartial() {
  if (FCreated && !FPartial.empty()) g_unlink(FPartial.c_str());
  FCreated = false;
}

void TGtkDownload::Tell(const std::string& Text, bool Failure) {
  if (Failure) WriteStderrLine(Text);
  if (TGtkWebView* view = View()) view->ShowNotice(Text);
}

TGtkDownloads::TGtkDownloads() = default;

TGtkDownloads::~TGtkDownloads() {
  if (FSweepSource) g_source_remove(FSweepSource);
  if (FContext) g_signal_handlers_disconnect_by_data(FContext.get(), this);
  FDownloads.clear();
}

void TGtkDownloads::Watch(WebKitWebContext* Context) {
  if (FContext) g_signal_handlers_disconnect_by_data(FContext.get(), this);
  FContext.reset(static_cast<WebKitWebContext*>(g_object_ref(Context)));
  ConnectSignal<&TGtkDownloads::Started>(Context, "download-started", this);
}

void TGtkDownloads::MarkAsked(WebKitDownload* Download) {
  g_object_set_data(G_OBJECT(Download), AskedKey, GINT_TO_POINTER(1));
}

void TGtkDownloads::Started(WebKitDownload* Download) {
  const TWebKit& webkit = WebKit();
  TGtkWebView* view = TGtkWebView::Of(webkit.download_get_web_view(Download));
  if (g_object_get_data(G_OBJECT(Download), AskedKey) ||
      (view && view->TakeUserAction(TGtkWebView::TUserAsk::Download))) {
    FDownloads.push_back(std::make_unique<TGtkDownload>(*this, Download));
    return;
  }
  // Stopped before the engine asks where it goes: it writes nothing.
  g_signal_connect(Download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload*, gchar*, gpointer) -> gboolean { return TRUE; }), nullptr);
  webkit.download_cancel(Download);
  Report(view, TranslateFormat("not downloading %1$s: only a click or key in the page starts a download",
                               {AddressForLine(RequestUri(Download))}));
}

void TGtkDownloads::Ended() {
  if (!FSweepSource) FSweepSource = IdleOnce<&TGtkDownloads::Sweep>(G_PRIORITY_DEFAULT, this, "downloads ended");
}

void TGtkDownloads::Sweep() {
  FSweepSource = 0;
  FDownloads.erase(std::remove_if(FDownloads.begin(), FDownloads.end(), [](const auto& d) { return d->Over(); }),
                   FDownloads.end());
}
