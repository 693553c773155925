// WebKitGTK, loaded when the first page is wanted rather than with the
// program: the library and all it pulls in would more than double the
// lookup window's start-up time and memory, and a window that never
// browses has no use for them. Only its headers are used at build time.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

// The library's functions that the backend calls, each by its name
// without the webkit_ prefix: the struct below and the loader both expand
// this one list, so a new call is one line here.
#define VANTROPE_WEBKIT_FUNCTIONS(X)                               \
  X(web_context_new_ephemeral)                                     \
  X(web_context_new_with_website_data_manager)                     \
  X(web_context_get_cookie_manager)                                \
  X(web_context_get_website_data_manager)                          \
  X(web_context_set_sandbox_enabled)                               \
  X(web_context_prefetch_dns)                                      \
  X(website_data_manager_new)                                      \
  X(website_data_manager_set_itp_enabled)                          \
  X(website_data_manager_set_network_proxy_settings)               \
  X(cookie_manager_set_persistent_storage)                         \
  X(web_view_get_type)                                             \
  X(web_view_new_with_context)                                     \
  X(web_view_get_settings)                                         \
  X(web_view_load_uri)                                             \
  X(web_view_get_uri)                                              \
  X(web_view_reload)                                               \
  X(web_view_stop_loading)                                         \
  X(web_view_reload_bypass_cache)                                  \
  X(web_view_go_back)                                              \
  X(web_view_go_forward)                                           \
  X(web_view_get_back_forward_list)                                \
  X(back_forward_list_get_nth_item)                                \
  X(back_forward_list_item_get_uri)                                \
  X(web_view_set_zoom_level)                                       \
  X(settings_set_zoom_text_only)                                   \
  X(web_view_get_find_controller)                                  \
  X(find_controller_search)                                        \
  X(find_controller_search_next)                                   \
  X(find_controller_search_previous)                               \
  X(find_controller_search_finish)                                 \
  X(find_controller_count_matches)                                 \
  X(print_operation_new)                                           \
  X(navigation_action_get_navigation_type)                         \
  X(web_view_is_loading)                                           \
  X(web_view_get_estimated_load_progress)                          \
  X(web_view_load_alternate_html)                                  \
  X(web_view_get_user_content_manager)                             \
  X(web_view_get_is_web_process_responsive)                        \
  X(web_view_terminate_web_process)                                \
  X(user_content_manager_register_script_message_handler_in_world) \
  X(user_content_manager_add_script)                               \
  X(user_content_manager_remove_script)                            \
  X(user_script_new_for_world)                                     \
  X(user_script_unref)                                             \
  X(pointer_lock_permission_request_get_type)                      \
  X(permission_request_deny)                                       \
  X(script_dialog_ref)                                             \
  X(script_dialog_unref)                                           \
  X(script_dialog_close)                                           \
  X(print_operation_set_print_settings)                            \
  X(print_operation_set_page_setup)                                \
  X(print_operation_print)                                         \
  X(network_error_quark)                                           \
  X(policy_error_quark)                                            \
  X(settings_set_enable_developer_extras)                          \
  X(settings_set_hardware_acceleration_policy)                     \
  X(navigation_action_get_request)                                 \
  X(navigation_action_is_redirect)                                 \
  X(uri_request_get_uri)                                           \
  X(navigation_policy_decision_get_type)                           \
  X(navigation_policy_decision_get_navigation_action)              \
  X(policy_decision_ignore)                                        \
  X(web_view_download_uri)                                         \
  X(download_get_request)                                          \
  X(download_get_web_view)                                         \
  X(download_set_destination)                                      \
  X(download_set_allow_overwrite)                                  \
  X(download_get_estimated_progress)                               \
  X(download_cancel)                                               \
  X(download_get_response)                                         \
  X(download_get_received_data_length)                             \
  X(uri_response_get_content_length)                               \
  X(context_menu_get_items)                                        \
  X(context_menu_insert)                                           \
  X(context_menu_remove)                                           \
  X(context_menu_item_get_stock_action)                            \
  X(context_menu_item_get_action)                                  \
  X(context_menu_item_new_from_gaction)                            \
  X(hit_test_result_get_link_uri)                                  \
  X(hit_test_result_get_image_uri)                                 \
  X(hit_test_result_get_media_uri)

// context_menu_item_get_action is deprecated but the only way to a stock
// item's label, which the engine translates.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
struct TWebKit {
#define VANTROPE_WEBKIT_MEMBER(Name) decltype(&webkit_##Name) Name;
  VANTROPE_WEBKIT_FUNCTIONS(VANTROPE_WEBKIT_MEMBER)
#undef VANTROPE_WEBKIT_MEMBER
};
G_GNUC_END_IGNORE_DEPRECATIONS

// The library, loaded on first use (waiting for a load already under way).
// Throws an Exception that names the library when it cannot be loaded.
const TWebKit& WebKit();

// Starts loading the library on a thread of its own and calls Done on the
// main loop once it is loaded (or has failed to load), so that the GUI
// thread never waits for it. Done is not called when Alive has expired by
// then.
void LoadWebKitInBackground(std::weak_ptr<int> Alive, std::function<void()> Done);
