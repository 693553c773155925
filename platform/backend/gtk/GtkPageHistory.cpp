#include "backend/gtk/GtkPageHistory.h"

#include "backend/gtk/GtkWebKit.h"

namespace {
constexpr const char* WarmUpUri = "about:blank";

bool IsBlank(WebKitBackForwardListItem* Item) {
  return Item && g_strcmp0(WebKit().back_forward_list_item_get_uri(Item), WarmUpUri) == 0;
}

// The entry Offset steps from the page shown (negative: back), or null.
WebKitBackForwardListItem* Entry(WebKitWebView* View, gint Offset) {
  const TWebKit& webkit = WebKit();
  return webkit.back_forward_list_get_nth_item(webkit.web_view_get_back_forward_list(View), Offset);
}

// Whether the entry Offset steps back is the oldest one and blank: the
// page the engine started on. A blank page the site went to has its pages
// before it.
bool IsWarmUp(WebKitWebView* View, gint Offset) {
  return IsBlank(Entry(View, Offset)) && !Entry(View, Offset - 1);
}

// Steps back to the oldest entry.
gint OldestOffset(WebKitWebView* View) {
  gint offset = 0;
  while (Entry(View, offset - 1)) --offset;
  return offset;
}
}  // namespace

bool MayGoBack(WebKitWebView* View) { return Entry(View, -1) && !IsWarmUp(View, -1); }

bool ReturnsToWarmUp(WebKitWebView* View, const char* Uri) {
  if (g_strcmp0(Uri, WarmUpUri) != 0) return false;
  // The engine may have stepped onto the entry already when it asks.
  return IsWarmUp(View, OldestOffset(View));
}

bool ShowsWarmUp(WebKitWebView* View) { return IsWarmUp(View, 0); }
