// The page's own menu, fitted to this window. Its save items (the linked
// file, the image, the video or the sound) and its "open in new window"
// items act as the user's own request: they are picked well after the
// click that opened the menu, when the page's own clicks no longer count.
// Back is offered only when there is a page of the user's behind, and
// what cannot work here is left out.
#pragma once

#include <webkit2/webkit2.h>

// For the view's "context-menu" signal: Menu fitted as above, under the
// engine's own labels. Shows the menu (FALSE).
gboolean FitPageMenu(WebKitWebView* View, WebKitContextMenu* Menu, GdkEvent* Event, WebKitHitTestResult* Hit,
                     gpointer);
