// Downloads: only one the user asked for goes ahead, and only into a file
// the user named in the desktop's save dialog. A page cannot start one by
// itself, pick where it goes, or cost the user a file: the download is
// written beside the chosen file and takes its place only once complete.
#pragma once

#include <glib.h>

#include <memory>
#include <vector>

#include "graphics/Handles.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitDownload WebKitDownload;

class TGtkDownload;

class TGtkDownloads {
 public:
  TGtkDownloads();
  // Cancels what is under way and removes its partial files.
  ~TGtkDownloads();
  TGtkDownloads(const TGtkDownloads&) = delete;
  TGtkDownloads& operator=(const TGtkDownloads&) = delete;

  // Downloads of Context's pages come here from now on.
  void Watch(WebKitWebContext* Context);

  // Marks Download, just started by the program for the user (the page
  // menu's save items), as asked for.
  static void MarkAsked(WebKitDownload* Download);

 private:
  friend class TGtkDownload;

  void Started(WebKitDownload* Download);
  // The download whose save dialog is open, if any: one at a time.
  TGtkDownload* Asking() const { return FAsking; }
  void SetAsking(TGtkDownload* Download) { FAsking = Download; }
  // A download is over: it goes once the engine is done telling us.
  void Ended();
  void Sweep();

  TGObjectPtr<WebKitWebContext> FContext;
  std::vector<std::unique_ptr<TGtkDownload>> FDownloads;
  TGtkDownload* FAsking = nullptr;
  guint FSweepSource = 0;
};
