// WebKitGTK, loaded when the first page is wanted rather than with the
// program: the library and all it pulls in would more than double the
// lookup window's start-up time and memory, and a window that never
// browses has no use for them. Only its headers are used at build time.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

// The library's functions that the backend calls.
struct TWebKit {
  decltype(&webkit_web_context_new_ephemeral) web_context_new_ephemeral;
  decltype(&webkit_web_context_new_with_website_data_manager) web_context_new_with_website_data_manager;
  decltype(&webkit_web_context_get_cookie_manager) web_context_get_cookie_manager;
  decltype(&webkit_web_context_get_website_data_manager) web_context_get_website_data_manager;
  decltype(&webkit_web_context_set_sandbox_enabled) web_context_set_sandbox_enabled;
  decltype(&webkit_website_data_manager_new) website_data_manager_new;
  decltype(&webkit_website_data_manager_set_itp_enabled) website_data_manager_set_itp_enabled;
  decltype(&webkit_website_data_manager_set_network_proxy_settings) website_data_manager_set_network_proxy_settings;
  decltype(&webkit_cookie_manager_set_persistent_storage) cookie_manager_set_persistent_storage;
  decltype(&webkit_web_view_get_type) web_view_get_type;
  decltype(&webkit_web_view_new_with_context) web_view_new_with_context;
  decltype(&webkit_web_view_get_settings) web_view_get_settings;
  decltype(&webkit_web_view_load_uri) web_view_load_uri;
  decltype(&webkit_web_view_get_uri) web_view_get_uri;
  decltype(&webkit_web_view_reload) web_view_reload;
  decltype(&webkit_web_view_stop_loading) web_view_stop_loading;
  decltype(&webkit_web_view_is_loading) web_view_is_loading;
  decltype(&webkit_web_view_get_estimated_load_progress) web_view_get_estimated_load_progress;
  decltype(&webkit_web_view_load_alternate_html) web_view_load_alternate_html;
  decltype(&webkit_web_view_get_user_content_manager) web_view_get_user_content_manager;
  decltype(&webkit_web_view_get_is_web_process_responsive) web_view_get_is_web_process_responsive;
  decltype(&webkit_web_view_terminate_web_process) web_view_terminate_web_process;
  decltype(&webkit_user_content_manager_register_script_message_handler_in_world)
      user_content_manager_register_script_message_handler_in_world;
  decltype(&webkit_user_content_manager_add_script) user_content_manager_add_script;
  decltype(&webkit_user_content_manager_remove_script) user_content_manager_remove_script;
  decltype(&webkit_user_script_new_for_world) user_script_new_for_world;
  decltype(&webkit_user_script_unref) user_script_unref;
  decltype(&webkit_pointer_lock_permission_request_get_type) pointer_lock_permission_request_get_type;
  decltype(&webkit_permission_request_deny) permission_request_deny;
  decltype(&webkit_script_dialog_ref) script_dialog_ref;
  decltype(&webkit_script_dialog_unref) script_dialog_unref;
  decltype(&webkit_script_dialog_close) script_dialog_close;
  decltype(&webkit_print_operation_set_print_settings) print_operation_set_print_settings;
  decltype(&webkit_print_operation_set_page_setup) print_operation_set_page_setup;
  decltype(&webkit_print_operation_print) print_operation_print;
  decltype(&webkit_network_error_quark) network_error_quark;
  decltype(&webkit_policy_error_quark) policy_error_quark;
  decltype(&webkit_settings_set_enable_developer_extras) settings_set_enable_developer_extras;
  decltype(&webkit_settings_set_hardware_acceleration_policy) settings_set_hardware_acceleration_policy;
  decltype(&webkit_navigation_action_get_request) navigation_action_get_request;
  decltype(&webkit_navigation_action_is_redirect) navigation_action_is_redirect;
  decltype(&webkit_uri_request_get_uri) uri_request_get_uri;
  decltype(&webkit_navigation_policy_decision_get_type) navigation_policy_decision_get_type;
  decltype(&webkit_navigation_policy_decision_get_navigation_action)
      navigation_policy_decision_get_navigation_action;
  decltype(&webkit_policy_decision_ignore) policy_decision_ignore;
  decltype(&webkit_web_view_download_uri) web_view_download_uri;
  decltype(&webkit_download_get_request) download_get_request;
  decltype(&webkit_download_get_web_view) download_get_web_view;
  decltype(&webkit_download_set_destination) download_set_destination;
  decltype(&webkit_download_set_allow_overwrite) download_set_allow_overwrite;
  decltype(&webkit_download_get_estimated_progress) download_get_estimated_progress;
  decltype(&webkit_download_cancel) download_cancel;
  decltype(&webkit_download_get_response) download_get_response;
  decltype(&webkit_download_get_received_data_length) download_get_received_data_length;
  decltype(&webkit_uri_response_get_content_length) uri_response_get_content_length;
  decltype(&webkit_context_menu_get_items) context_menu_get_items;
  decltype(&webkit_context_menu_insert) context_menu_insert;
  decltype(&webkit_context_menu_remove) context_menu_remove;
  decltype(&webkit_context_menu_item_get_stock_action) context_menu_item_get_stock_action;
  // The only way to a stock item's label, which the engine translates.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  decltype(&webkit_context_menu_item_get_action) context_menu_item_get_action;
  G_GNUC_END_IGNORE_DEPRECATIONS
  decltype(&webkit_context_menu_item_new_from_gaction) context_menu_item_new_from_gaction;
  decltype(&webkit_hit_test_result_get_link_uri) hit_test_result_get_link_uri;
  decltype(&webkit_hit_test_result_get_image_uri) hit_test_result_get_image_uri;
  decltype(&webkit_hit_test_result_get_media_uri) hit_test_result_get_media_uri;
};

// The library, loaded on first use (waiting for a load already under way).
// Throws an Exception that names the library when it cannot be loaded.
const TWebKit& WebKit();

// Starts loading the library on a thread of its own and calls Done on the
// main loop once it is loaded (or has failed to load), so that the GUI
// thread never waits for it. Done is not called when Alive has expired by
// then.
void LoadWebKitInBackground(std::weak_ptr<int> Alive, std::function<void()> Done);
