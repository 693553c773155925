#include "backend/gtk/GtkPageFind.h"

#include <algorithm>
#include <utility>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"

namespace {
// Counting stops here: a count beyond it says nothing more to the user,
// and a short word on a long page would keep the page's process busy.
constexpr guint MaxMatches = 1000;
constexpr guint FindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
}  // namespace

TGtkPageFind::TGtkPageFind(WebKitWebView* View, std::function<void(Integer Count)> Found)
    : FController(WebKit().web_view_get_find_controller(View)), FFound(std::move(Found)) {
  ConnectSignal<&TGtkPageFind::FoundText>(FController, "found-text", this);
  ConnectSignal<&TGtkPageFind::NotFound>(FController, "failed-to-find-text", this);
}

TGtkPageFind::~TGtkPageFind() { g_signal_handlers_disconnect_by_data(FController, this); }

void TGtkPageFind::Find(const std::string& Text) {
  if (Text.empty()) {
    End();
    FFound(0);
    return;
  }
  FSearching = true;
  FCounted = false;
  WebKit().find_controller_search(FController, Text.c_str(), FindOptions, MaxMatches);
}

void TGtkPageFind::Next(bool Backwards) {
  if (!FSearching) return;
  const TWebKit& webkit = WebKit();
  if (Backwards) {
    webkit.find_controller_search_previous(FController);
  } else {
    webkit.find_controller_search_next(FController);
  }
}

void TGtkPageFind::End() {
  if (!std::exchange(FSearching, false)) return;
  WebKit().find_controller_search_finish(FController);
}

void TGtkPageFind::FoundText(guint Count) {
  // An answer to a search since ended is none of the user's any more.
  if (!FSearching) return;
  // More matches than counted come as the most the engine may report.
  if (!std::exchange(FCounted, true)) FCount = static_cast<Integer>(std::min(Count, MaxMatches));
  FFound(FCount);
}

void TGtkPageFind::NotFound() {
  if (!FSearching) return;
  FCounted = true;
  FCount = 0;
  FFound(0);
}
