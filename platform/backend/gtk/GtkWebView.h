// A web page inside a form: a WebKitWebView laid over the form's canvas
// at the browser control's place.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/Backend.h"
#include "backend/gtk/GtkNotice.h"
#include "backend/gtk/GtkPageFind.h"
#include "backend/gtk/GtkPagePrint.h"
#include "backend/gtk/GtkResponsiveness.h"
#include "graphics/Handles.h"
#include "web/ActionBudget.h"
#include "web/PageReports.h"
#include "web/RestartBudget.h"
#include "web/WebFailurePage.h"

class TGtkWebView : public TNativeWebView, private IPagePrintSink {
 public:
  // Lays View (a WebKitWebView) over Overlay's canvas, hidden until
  // SetVisible and its first page (see Shown). A link the page hands to the
  // desktop goes to OpenOnDesktop.
  TGtkWebView(GtkOverlay* Overlay, TGObjectPtr<GtkWidget> View,
              std::function<bool(const String& Uri)> OpenOnDesktop);
  ~TGtkWebView() override;
  TGtkWebView(const TGtkWebView&) = delete;
  TGtkWebView& operator=(const TGtkWebView&) = delete;

  void SetSink(INativeWebViewSink* Sink) override { FSink = Sink; }
  void SetBounds(const TRect& Client) override;
  void SetVisible(bool Visible) override;
  bool Shown() const override { return FVisible && !FAwaitingFirstPage; }
  void SetProgressColor(std::uint32_t Rgb) override;
  void Navigate(const String& Url) override;
  void GoBack() override;
  void GoForward() override;
  void Reload(bool BypassCache) override;
  void StopLoading() override;
  bool Loading() const override;
  void SetZoom(Integer Percent) override;
  void Find(const String& Text) override { FFind->Find(ToUtf8(Text)); }
  void FindNext(bool Backwards) override { FFind->Next(Backwards); }
  void EndFind() override { FFind->End(); }
  void Print() override;
  void Focus() override;

  // Where the overlay places Child: a web view at its bounds, its progress
  // line along their top (true); other children keep the overlay's own
  // placement (false).
  static bool Place(GtkWidget* Child, GdkRectangle& Allocation);
  // The view of ours that shows View, or none.
  static TGtkWebView* Of(WebKitWebView* View);

  // What a page may do only in answer to the user's click or key in it.
  enum class TUserAsk { Launch, Download, Print };
  // Whether the page may do What now; one that may uses up the action.
  bool TakeUserAction(TUserAsk What);
  // A line on stderr that the page caused (see TPageReports): Kind says
  // what such lines report, as the page's summary counts them.
  void ReportFromPage(const std::string& Kind, std::string Line) override;
  // A download of the page's under way: the progress line shows it at
  // Progress (0..1) while no page loads, until it ends.
  void ShowDownloadProgress(double Progress);
  void EndDownloadProgress();
  // The page menu's "open in new window": Uri in the desktop's browser, as
  // the user asked, by the rule for a page's new windows.
  void OpenAsked(const std::string& Uri);
  // A short line at the bottom of the page, such as where a download went.
  void ShowNotice(const std::string& Text) { FNotice->Show(Text); }
  void ShowNotice(const String& Text) override { FNotice->Show(ToUtf8(Text)); }

 private:
  bool TakePrintAction() override { return TakeUserAction(TUserAsk::Print); }
  void LoadChanged(WebKitLoadEvent Event);
  // A new view stays off screen until its first page has committed (or
  // failed, or for FirstPageWaitMs at most): on screen earlier, the page's
  // process would draw the old blank page at the new size while it loads,
  // and the page would come second.
  void WaitForFirstPage();
  void EndFirstPageWait();
  void FirstPageWaitTimedOut();
  // The progress line: shown from the moment a load is asked for (before
  // the engine reports anything) until it ends, drawn at Progress (0..1).
  void ShowProgress(double Progress);
  void HideProgress();
  void UpdateProgressLine();
  bool DrawProgress(cairo_t* Cr);
  // A page that cannot be loaded shows the program's own page instead of
  // the engine's, except for a load given up for a newer one or refused.
  bool LoadFailed(WebKitLoadEvent Event, const char* Uri, GError* Error);
  // A certificate error is never passed over: the failure page says so.
  bool TlsFailed(const char* Uri, GTlsCertificate* Certificate, GTlsCertificateFlags Errors);
  void ShowFailure(TWebFailure Failure, const char* Uri, const std::string& Reason);
  // The page's load was sent on to Target, which the page may not show.
  void ShowRefused(const std::string& Target);
  // The failure page's button: the failed address is loaded again. Only
  // the failure page's own script (in a script world of its own, present
  // while the failure page is up) can post the message.
  void RetryAsked(gpointer Message);
  void LeaveFailurePage();
  // A load that makes no progress for a while is stopped and shown as
  // timed out.
  void Progressed(GParamSpec* Property);
  void ArmStallTimer();
  void DisarmStallTimer();
  void Stalled();
  // A page whose process ended is loaded again, unless that keeps
  // happening, it ended before the page was shown, or the program ended
  // it for not answering (Hung, after the page stopped answering).
  void Crashed(WebKitWebProcessTerminationReason Reason);
  void Hung();
  // Pointer lock is refused: a page could hide the pointer and keep it.
  bool PermissionRequested(WebKitPermissionRequest* Request);
  // The page's alert, confirm or prompt, shown by the engine in the page.
  // While one is up the page's process waits for its answer and would not
  // start a new lookup: the lookup closes it.
  bool ScriptDialogShown(WebKitScriptDialog* Dialog);
  void CloseScriptDialog();
  // Pages that ask for a new window get the desktop's browser instead,
  // for web and mail addresses only, one for each click or key in the
  // page; mail addresses also from the page itself.
  GtkWidget* CreateRequested(WebKitNavigationAction* Action);
  void OpenOutside(WebKitNavigationAction* Action);
  // Whether Uri may go to the desktop (reported when not).
  bool MayHandOut(const char* Uri);
  // The page itself goes only to web addresses; a redirect of its load
  // elsewhere shows the failure page.
  bool DecidePolicy(WebKitPolicyDecision* Decision, WebKitPolicyDecisionType Type);
  // The page takes the keyboard once the user clicks into it, and gives
  // it back when the focus moves elsewhere in the window. Keys, the side
  // buttons and Ctrl+wheel go to the sink first: what it uses, the page
  // never sees.
  bool Pressed(GdkEventButton* Event);
  bool Released(GdkEventButton* Event);
  bool KeyPressed(GdkEventKey* Event);
  bool Scrolled(GdkEventScroll* Event);
  // The page's own full screen (an element's requestFullscreen) fills the
  // page's area of the window, never the screen: the window's full screen
  // stays the user's, so its caption buttons keep telling the truth, and
  // Escape, which leaves the page's, is the engine's while it lasts.
  bool PageEntersFullScreen();
  bool PageLeavesFullScreen();
  void FocusMoved(GParamSpec* Property);
  // The user clicked or pressed a key in the page: each of the things
  // above may happen once.
  void UserActed();
  // The lines held back on the page just left, summed up.
  void PageLeft();

  WebKitWebView* View() const;

  const std::function<bool(const String& Uri)> FOpenOnDesktop;
  TGObjectPtr<GtkWidget> FView;
  TGObjectPtr<GtkWidget> FLine;
  bool FLoading = false;
  bool FVisible = false;
  bool FAwaitingFirstPage = true;
  guint FFirstPageSource = 0;
  double FProgress = 0;
  bool FDownloading = false;
  double FDownloadProgress = 0;
  std::uint32_t FProgressRgb = 0;
  INativeWebViewSink* FSink = nullptr;
  TRect FBounds;
  guint FStallSource = 0;
  bool FStalled = false;
  // The address the failure page stands for, while it is shown, and the
  // script that wires its button meanwhile.
  std::string FFailedUri;
  WebKitUserScript* FRetryScript = nullptr;
  // The address of a load not yet shown (committed), and a redirect of it
  // that was refused, until the load fails.
  std::string FPendingUri;
  std::string FRefusedRedirect;
  // The page's process is being ended for not answering.
  bool FHung = false;
  // The page's last alert, confirm or prompt (perhaps answered already).
  WebKitScriptDialog* FScriptDialog = nullptr;
  TRestartBudget FRestarts;
  TActionBudget FLaunches;
  TActionBudget FDownloads;
  TActionBudget FPrints;
  TPageReports FReports;
  std::unique_ptr<TGtkNotice> FNotice;
  std::unique_ptr<TGtkPagePrint> FPrint;
  std::unique_ptr<TGtkPageFind> FFind;
  // The side buttons the sink took, whose release the engine then never
  // sees either.
  bool FSideButtonTaken = false;
  bool FPageFullScreen = false;
  // The last key the sink was offered (see KeyPressed).
  struct TKeySeen {
    guint32 Time;
    guint Keyval;
    guint State;
    guint16 Code;
    bool operator==(const TKeySeen&) const = default;
  };
  TKeySeen FLastKey{};
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
  std::unique_ptr<TGtkResponsiveness> FResponsiveness;
};
