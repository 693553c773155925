#include "backend/gtk/GtkWebKit.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/gtk/GtkGuard.h"
#include "core/System.h"
#include "core/Translate.h"

namespace {
// The run-time name of the library whose headers we build against.
constexpr const char* kLibrary = "libwebkit2gtk-4.1.so.0";

std::once_flag gLoadOnce;
TWebKit gWebKit;
std::string gLoadError;

template <class F>
bool Resolve(void* Library, const char* Name, F& Function) {
  Function = reinterpret_cast<F>(dlsym(Library, Name));
  if (!Function) gLoadError = std::string("no ") + Name + " in " + kLibrary;
  return Function != nullptr;
}

void Load() {
  // Every symbol bound now, on whichever thread loads it; the library
  // stays for the process's life, as its own threads outlive any page.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    const char* reason = dlerror();
    gLoadError = reason ? reason : kLibrary;
    return;
  }
  TWebKit api;
  bool ok =
      Resolve(library, "webkit_web_context_new_ephemeral", api.web_context_new_ephemeral) &&
      Resolve(library, "webkit_web_context_new_with_website_data_manager",
              api.web_context_new_with_website_data_manager) &&
      Resolve(library, "webkit_web_context_get_cookie_manager", api.web_context_get_cookie_manager) &&
      Resolve(library, "webkit_web_context_get_website_data_manager", api.web_context_get_website_data_manager) &&
      Resolve(library, "webkit_web_context_set_sandbox_enabled", api.web_context_set_sandbox_enabled) &&
      Resolve(library, "webkit_website_data_manager_new", api.website_data_manager_new) &&
      Resolve(library, "webkit_website_data_manager_set_itp_enabled",
              api.website_data_manager_set_itp_enabled) &&
      Resolve(library, "webkit_website_data_manager_set_network_proxy_settings",
              api.website_data_manager_set_network_proxy_settings) &&
      Resolve(library, "webkit_cookie_manager_set_persistent_storage",
              api.cookie_manager_set_persistent_storage) &&
      Resolve(library, "webkit_web_view_get_type", api.web_view_get_type) &&
      Resolve(library, "webkit_web_view_new_with_context", api.web_view_new_with_context) &&
      Resolve(library, "webkit_web_view_get_settings", api.web_view_get_settings) &&
      Resolve(library, "webkit_web_view_load_uri", api.web_view_load_uri) &&
      Resolve(library, "webkit_web_view_get_uri", api.web_view_get_uri) &&
      Resolve(library, "webkit_web_view_reload", api.web_view_reload) &&
      Resolve(library, "webkit_web_view_stop_loading", api.web_view_stop_loading) &&
      Resolve(library, "webkit_web_view_is_loading", api.web_view_is_loading) &&
      Resolve(library, "webkit_web_view_get_estimated_load_progress",
              api.web_view_get_estimated_load_progress) &&
      Resolve(library, "webkit_web_view_load_alternate_html", api.web_view_load_alternate_html) &&
      Resolve(library, "webkit_web_view_get_user_content_manager", api.web_view_get_user_content_manager) &&
      Resolve(library, "webkit_web_view_get_is_web_process_responsive",
              api.web_view_get_is_web_process_responsive) &&
      Resolve(library, "webkit_web_view_terminate_web_process", api.web_view_terminate_web_process) &&
      Resolve(library, "webkit_user_content_manager_register_script_message_handler_in_world",
              api.user_content_manager_register_script_message_handler_in_world) &&
      Resolve(library, "webkit_user_content_manager_add_script", api.user_content_manager_add_script) &&
      Resolve(library, "webkit_user_content_manager_remove_script", api.user_content_manager_remove_script) &&
      Resolve(library, "webkit_user_script_new_for_world", api.user_script_new_for_world) &&
      Resolve(library, "webkit_user_script_unref", api.user_script_unref) &&
      Resolve(library, "webkit_pointer_lock_permission_request_get_type",
              api.pointer_lock_permission_request_get_type) &&
      Resolve(library, "webkit_permission_request_deny", api.permission_request_deny) &&
      Resolve(library, "webkit_script_dialog_ref", api.script_dialog_ref) &&
      Resolve(library, "webkit_script_dialog_unref", api.script_dialog_unref) &&
      Resolve(library, "webkit_script_dialog_close", api.script_dialog_close) &&
      Resolve(library, "webkit_print_operation_set_print_settings", api.print_operation_set_print_settings) &&
      Resolve(library, "webkit_print_operation_set_page_setup", api.print_operation_set_page_setup) &&
      Resolve(library, "webkit_print_operation_print", api.print_operation_print) &&
      Resolve(library, "webkit_network_error_quark", api.network_error_quark) &&
      Resolve(library, "webkit_policy_error_quark", api.policy_error_quark) &&
      Resolve(library, "webkit_settings_set_enable_developer_extras",
              api.settings_set_enable_developer_extras) &&
      Resolve(library, "webkit_settings_set_hardware_acceleration_policy",
              api.settings_set_hardware_acceleration_policy) &&
      Resolve(library, "webkit_navigation_action_get_request", api.navigation_action_get_request) &&
      Resolve(library, "webkit_navigation_action_is_redirect", api.navigation_action_is_redirect) &&
      Resolve(library, "webkit_uri_request_get_uri", api.uri_request_get_uri) &&
      Resolve(library, "webkit_navigation_policy_decision_get_type",
              api.navigation_policy_decision_get_type) &&
      Resolve(library, "webkit_navigation_policy_decision_get_navigation_action",
              api.navigation_policy_decision_get_navigation_action) &&
      Resolve(library, "webkit_policy_decision_ignore", api.policy_decision_ignore) &&
      Resolve(library, "webkit_web_view_download_uri", api.web_view_download_uri) &&
      Resolve(library, "webkit_download_get_request", api.download_get_request) &&
      Resolve(library, "webkit_download_get_web_view", api.download_get_web_view) &&
      Resolve(library, "webkit_download_set_destination", api.download_set_destination) &&
      Resolve(library, "webkit_download_set_allow_overwrite", api.download_set_allow_overwrite) &&
      Resolve(library, "webkit_download_get_estimated_progress", api.download_get_estimated_progress) &&
      Resolve(library, "webkit_download_cancel", api.download_cancel) &&
      Resolve(library, "webkit_download_get_response", api.download_get_response) &&
      Resolve(library, "webkit_download_get_received_data_length", api.download_get_received_data_length) &&
      Resolve(library, "webkit_uri_response_get_content_length", api.uri_response_get_content_length) &&
      Resolve(library, "webkit_context_menu_get_items", api.context_menu_get_items) &&
      Resolve(library, "webkit_context_menu_insert", api.context_menu_insert) &&
      Resolve(library, "webkit_context_menu_remove", api.context_menu_remove) &&
      Resolve(library, "webkit_context_menu_item_get_stock_action", api.context_menu_item_get_stock_action) &&
      Resolve(library, "webkit_context_menu_item_get_action", api.context_menu_item_get_action) &&
      Resolve(library, "webkit_context_menu_item_new_from_gaction", api.context_menu_item_new_from_gaction) &&
      Resolve(library, "webkit_hit_test_result_get_link_uri", api.hit_test_result_get_link_uri) &&
      Resolve(library, "webkit_hit_test_result_get_image_uri", api.hit_test_result_get_image_uri) &&
      Resolve(library, "webkit_hit_test_result_get_media_uri", api.hit_test_result_get_media_uri);
  dlclose(library);  // RTLD_NODELETE: the functions stay
  if (ok) gWebKit = api;
}

bool Loaded() {
  std::call_once(gLoadOnce, Load);
  return gLoadError.empty();
}

// The loading thread, joined when the program ends so that it never runs
// on while the process is torn down.
struct TLoader {
  std::thread Thread;
  ~TLoader() {
    if (Thread.joinable()) Thread.join();
  }
};
TLoader gLoader;

// Main loop only: who waits for the background load, and whether it is over.
struct TWaiter {
  std::weak_ptr<int> Alive;
  std::function<void()> Done;
};
std::vector<TWaiter> gWaiters;
bool gBackgroundLoadOver = false;

void BackgroundLoadOver() {
  gBackgroundLoadOver = true;
  std::vector<TWaiter> waiters;
  waiters.swap(gWaiters);
  for (TWaiter& w : waiters) {
    if (!w.Alive.expired()) GuardCallback("web engine loaded", w.Done);
  }
}
}  // namespace

const TWebKit& WebKit() {
  if (!Loaded()) throw Exception(FromUtf8(TranslateFormat("The web engine cannot be loaded: %1$s", {gLoadError})));
  return gWebKit;
}

void LoadWebKitInBackground(std::weak_ptr<int> Alive, std::function<void()> Done) {
  gWaiters.push_back({std::move(Alive), std::move(Done)});
  auto over = +[](gpointer) -> gboolean {
    BackgroundLoadOver();
    return G_SOURCE_REMOVE;
  };
  if (gBackgroundLoadOver) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, over, nullptr, nullptr);
  } else if (!gLoader.Thread.joinable()) {
    gLoader.Thread = std::thread([over] {
      Loaded();
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, over, nullptr, nullptr);
    });
  }
}
