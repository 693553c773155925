// The browsing session every page of the program shares, and a page made
// ready ahead of the web view that is likely to want it: the web engine
// loaded on a thread of its own, the session started and the page's
// process started on a blank page, a step a turn of the main loop, each
// once input and painting are done, so that typing never waits long for
// it. Cookies, local storage and the cache are kept under the user's data
// and cache directories (APP_ID/web in each), so that logins outlive the
// program, in folders only the user may enter; an instance that finds them
// in use by another, or cannot write them, keeps its own in memory only. Pages run in the engine's
// sandbox unless the user turned it off; where it cannot start no page is
// shown.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/gtk/GtkDownloads.h"
#include "backend/gtk/GtkWebOptions.h"
#include "graphics/Handles.h"

typedef struct _WebKitWebContext WebKitWebContext;

// The host of Url whose name a lookup would resolve: empty for an address
// without one, or whose host is an address already.
std::string NamedHost(const std::string& Url);

class TGtkWebSession {
 public:
  explicit TGtkWebSession(const TWebOptions& Options) : FOptions(Options) {}
  ~TGtkWebSession();
  TGtkWebSession(const TGtkWebSession&) = delete;
  TGtkWebSession& operator=(const TGtkWebSession&) = delete;

  // Starts getting a page ready, unless one is ready or on its way, for
  // Url: the name of its host is looked up ahead once the session is up.
  void PrepareView(const std::string& Url);
  // A WebKitWebView of the session, set up for the program: the one made
  // ready if there is one, else a new one (a page on its way is not
  // needed any more). The caller owns the reference.
  TGObjectPtr<GtkWidget> TakeView();
  // Why no page can be shown (to show where the page would be), or
  // nothing when TakeView may be called. Waits for the sandbox check.
  std::optional<std::string> Unavailable();

 private:
  WebKitWebContext* Context();
  WebKitWebContext* NewContext();
  // One that keeps its data in the user's folders, or none when they
  // cannot be used (and why is said).
  WebKitWebContext* KeptDataContext();
  TGObjectPtr<GtkWidget> NewView();
  void ScheduleStep();
  void Step();
  // The ready page's process ended: the page goes, once the engine is
  // done telling us.
  void ReadyViewEnded(int Reason);
  void DropEndedView();
  void DropReadyView();
  void PrefetchHost();

  // The data and cache folders, made private; false (and said why) when
  // they cannot be.
  bool MakeDataFolders(const std::string& Data, const std::string& Cache);
  // Says once when there is no room left to keep what the engine writes.
  void ReportFullDisk(const std::string& Data, const std::string& Cache);
  // Keeps Context's cookies in Store, a damaged one set aside first; in
  // memory only (and said why) when it cannot be.
  void KeepCookies(WebKitWebContext* Context, const std::string& Store);

  TWebOptions FOptions;
  bool FSandboxReported = false;
  TGObjectPtr<WebKitWebContext> FContext;
  TGtkDownloads FDownloads;
  // Held while this instance uses the kept data.
  int FDataLock = -1;
  bool FPreparing = false;
  guint FStepSource = 0;
  guint FDropSource = 0;
  TGObjectPtr<GtkWidget> FReadyView;
  // The host whose name is to be looked up ahead, until it is asked for.
  std::string FPrefetchHost;
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
};
