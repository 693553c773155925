// The browsing session every page of the program shares, and a page made
// ready ahead of the web view that is likely to want it: the web engine
// loaded on a thread of its own, the session started and the page's
// process started on a blank page, a step a turn of the main loop, each
// once input and painting are done, so that typing never waits long for
// it. Cookies, local storage and the cache are kept under the user's data
// and cache directories (APP_ID/web in each), so that logins outlive the
// program; an instance that finds them in use by another keeps its own in
// memory only.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "backend/gtk/GtkDownloads.h"
#include "graphics/Handles.h"

typedef struct _WebKitWebContext WebKitWebContext;

class TGtkWebSession {
 public:
  TGtkWebSession() = default;
  ~TGtkWebSession();
  TGtkWebSession(const TGtkWebSession&) = delete;
  TGtkWebSession& operator=(const TGtkWebSession&) = delete;

  // Starts getting a page ready, unless one is ready or on its way.
  void PrepareView();
  // A WebKitWebView of the session, set up for the program: the one made
  // ready if there is one, else a new one (a page on its way is not
  // needed any more). The caller owns the reference.
  TGObjectPtr<GtkWidget> TakeView();

 private:
  WebKitWebContext* Context();
  WebKitWebContext* NewContext();
  TGObjectPtr<GtkWidget> NewView();
  void ScheduleStep();
  void Step();
  // The ready page's process ended: the page goes, once the engine is
  // done telling us.
  void ReadyViewEnded(int Reason);
  void DropEndedView();
  void DropReadyView();

  TGObjectPtr<WebKitWebContext> FContext;
  TGtkDownloads FDownloads;
  // Held while this instance uses the kept data.
  int FDataLock = -1;
  bool FPreparing = false;
  guint FStepSource = 0;
  guint FDropSource = 0;
  TGObjectPtr<GtkWidget> FReadyView;
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
};
