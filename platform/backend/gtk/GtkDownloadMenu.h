// The page menu's save items (the linked file, the image, the video or the
// sound) start their download as one the user asked for: they are picked
// well after the click that opened the menu, when the page's own clicks
// no longer count.
#pragma once

#include <webkit2/webkit2.h>

// For the view's "context-menu" signal: Menu's save items replaced by ones
// of ours, under the engine's own labels. Shows the menu (FALSE).
gboolean OfferSavesAsAsked(WebKitWebView* View, WebKitContextMenu* Menu, GdkEvent* Event,
                           WebKitHitTestResult* Hit, gpointer);
