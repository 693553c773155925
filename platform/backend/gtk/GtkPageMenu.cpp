#include "backend/gtk/GtkPageMenu.h"

#include <vector>

#include "backend/gtk/GtkDownloads.h"
#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkPageHistory.h"
#include "backend/gtk/GtkWebKit.h"
#include "backend/gtk/GtkWebView.h"
#include "web/WebAddress.h"

namespace {
// The download the menu started last, held until the engine reports it
// started (it does so later, on its own).
constexpr const char* StartedKey = "vantrope-menu-download";

// The address a save or open item acts on, or null when it has none.
const char* ItemUri(WebKitContextMenuAction Action, WebKitHitTestResult* Hit) {
  const TWebKit& webkit = WebKit();
  switch (Action) {
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return webkit.hit_test_result_get_link_uri(Hit);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return webkit.hit_test_result_get_image_uri(Hit);
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return webkit.hit_test_result_get_media_uri(Hit);
    default:
      return nullptr;
  }
}

// What becomes of an item of the engine's.
enum class TFit { Keep, Save, Open, Remove };

TFit FitOf(WebKitContextMenuAction Action, WebKitWebView* View) {
  switch (Action) {
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return TFit::Save;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return TFit::Open;
    // The engine tells nothing of which frame was clicked, so there is no
    // address to hand to the desktop's browser.
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      return TFit::Remove;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      return MayGoBack(View) ? TFit::Keep : TFit::Remove;
    default:
      return TFit::Keep;
  }
}

// The engine's own (translated) label of a stock item.
const char* StockLabel(WebKitContextMenuItem* Item) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = WebKit().context_menu_item_get_action(Item);
  return action ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void Save(GSimpleAction*, GVariant* Uri, gpointer Data) {
  GuardCallback("save from the page menu", [&] {
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(static_cast<GWeakRef*>(Data)));
    if (!view) return;
    WebKitDownload* download = WebKit().web_view_download_uri(view, g_variant_get_string(Uri, nullptr));
    if (download) {
      TGtkDownloads::MarkAsked(download);
      g_object_set_data_full(G_OBJECT(view), StartedKey, download, g_object_unref);
    }
    g_object_unref(view);
  });
}

void Open(GSimpleAction*, GVariant* Uri, gpointer Data) {
  GuardCallback("open from the page menu", [&] {
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(static_cast<GWeakRef*>(Data)));
    if (!view) return;
    if (TGtkWebView* page = TGtkWebView::Of(view)) page->OpenAsked(g_variant_get_string(Uri, nullptr));
    g_object_unref(view);
  });
}

void FreeWeakRef(gpointer Data, GClosure*) {
  auto* ref = static_cast<GWeakRef*>(Data);
  g_weak_ref_clear(ref);
  g_free(ref);
}

// An item of ours under Label that saves or opens Uri as the user asked.
WebKitContextMenuItem* AskedItem(WebKitWebView* View, const char* Label, const char* Uri, TFit Fit) {
  GSimpleAction* action = g_simple_action_new(Fit == TFit::Save ? "save" : "open", G_VARIANT_TYPE_STRING);
  auto* view = g_new0(GWeakRef, 1);
  g_weak_ref_init(view, View);
  g_signal_connect_data(action, "activate", Fit == TFit::Save ? G_CALLBACK(Save) : G_CALLBACK(Open), view,
                        FreeWeakRef, GConnectFlags(0));
  WebKitContextMenuItem* item =
      WebKit().context_menu_item_new_from_gaction(G_ACTION(action), Label, g_variant_new_string(Uri));
  g_object_unref(action);
  return item;
}
}  // namespace

gboolean FitPageMenu(WebKitWebView* View, WebKitContextMenu* Menu, GdkEvent*, WebKitHitTestResult* Hit,
                     gpointer) {
  return GuardCallback("page menu", FALSE, [&] {
    const TWebKit& webkit = WebKit();
    std::vector<WebKitContextMenuItem*> fitted;
    for (GList* i = webkit.context_menu_get_items(Menu); i; i = i->next) {
      auto* item = static_cast<WebKitContextMenuItem*>(i->data);
      if (FitOf(webkit.context_menu_item_get_stock_action(item), View) != TFit::Keep) fitted.push_back(item);
    }
    for (WebKitContextMenuItem* item : fitted) {
      WebKitContextMenuAction stock = webkit.context_menu_item_get_stock_action(item);
      const TFit fit = FitOf(stock, View);
      const char* uri = ItemUri(stock, Hit);
      const char* label = StockLabel(item);
      gint position = g_list_index(webkit.context_menu_get_items(Menu), item);
      // An address the desktop may not be handed has no use for an open item.
      const bool useless = fit == TFit::Remove || !uri || !*uri || (fit == TFit::Open && !MayOpenOutside(uri));
      if (!useless && label)
        webkit.context_menu_insert(Menu, AskedItem(View, label, uri, fit), position);
      webkit.context_menu_remove(Menu, item);
    }
    return FALSE;
  });
}
