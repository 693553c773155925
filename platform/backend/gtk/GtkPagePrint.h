// A page's print(): the print dialog, opened only in answer to the user's
// click or key in the page and never while one is up. The user's own
// request (Asked) opens it as well, one at a time too. The dialog leaves
// the window free (no nested main loop), so that the window can always be
// closed, and goes with the page. After the user cancels it, the page's
// further print() calls are ignored for a while, so that a page cannot
// bring it back again and again.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>
#include <string>

#include "graphics/Handles.h"

// What the print dialog asks of the page it prints for.
class IPagePrintSink {
 public:
  // Whether a click or key in the page allows printing now; one that
  // does is used up.
  virtual bool TakePrintAction() = 0;
  // A line on stderr that the page caused (see TPageReports).
  virtual void ReportFromPage(const std::string& Kind, std::string Line) = 0;

 protected:
  ~IPagePrintSink() = default;
};

class TGtkPagePrint {
 public:
  TGtkPagePrint(IPagePrintSink& Owner, GtkWidget* View);
  ~TGtkPagePrint();
  TGtkPagePrint(const TGtkPagePrint&) = delete;
  TGtkPagePrint& operator=(const TGtkPagePrint&) = delete;

  // The user asked to print the page (a key of the window's): the dialog
  // for Operation, or the one that is up already.
  void Asked(WebKitPrintOperation* Operation);

 private:
  using TClock = std::chrono::steady_clock;

  // The view's "print": always handled here, so that the engine never
  // runs its own modal dialog.
  bool Requested(WebKitPrintOperation* Operation);
  bool Refused();
  void OpenDialog(WebKitPrintOperation* Operation);
  void Answered(gint Response);
  void CloseDialog();

  IPagePrintSink& FOwner;
  GtkWidget* FView;
  GtkWidget* FDialog = nullptr;
  TGObjectPtr<WebKitPrintOperation> FOperation;
  std::optional<TClock::time_point> FCancelled;
};
