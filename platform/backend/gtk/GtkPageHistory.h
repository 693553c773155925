// The page's history as the user sees it. A view made ready ahead starts
// its page's process on a blank page (see TGtkWebSession), which the
// engine keeps as the oldest entry: it is none of the user's, so back from
// the first page the user saw does nothing.
#pragma once

#include <webkit2/webkit2.h>

// Whether Back from the page shown reaches a page of the user's.
bool MayGoBack(WebKitWebView* View);

// Whether a back or forward load of Uri may return to the warm-up page: a
// blank page while the warm-up page is in the history (the engine does not
// say which entry it goes to).
bool ReturnsToWarmUp(WebKitWebView* View, const char* Uri);

// Whether the page shown is the warm-up page itself.
bool ShowsWarmUp(WebKitWebView* View);
