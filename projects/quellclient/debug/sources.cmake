# The developer console (its command set and families, window, widgets and
# keys), the version-7 settings presets, the performance capture and the
# developer's route highlighter.
list(APPEND QUELLCLIENT_SOURCES
  debug/commands/admin_commands.cpp
  debug/commands/command_output.cpp
  debug/commands/debug_commands.cpp
  debug/commands/experimental_commands.cpp
  debug/commands/public_commands.cpp
  debug/commands/test_commands.cpp
  debug/console_commands.cpp
  debug/console_input_handler.cpp
  debug/engine_console_feed.cpp
  debug/heptar_debug_display.cpp
  debug/heptar_debug_preset_provider.cpp
  debug/heptar_preset_json.cpp
  debug/performance_capture.cpp
  debug/quell_client_console.cpp
  debug/quell_client_console_ui.cpp
  debug/route_highlighter.cpp
  debug/tools_host.cpp
  debug/tools_requests.cpp
  debug/widgets/command_line_widget.cpp
  debug/widgets/draw_context.cpp
  debug/widgets/output_widget.cpp
  debug/widgets/scroll_bar_widget.cpp
  debug/widgets/snow_quellmark.cpp
  debug/widgets/widget.cpp)
list(APPEND QUELLCLIENT_TESTS
  debug/tests/console_commands_test.cpp
  debug/tests/console_input_handler_test.cpp
  debug/tests/console_window_test.cpp
  debug/tests/heptar_debug_display_picture_test.cpp
  debug/tests/heptar_debug_display_test.cpp
  debug/tests/heptar_presets_test.cpp
  debug/tests/performance_capture_test.cpp
  debug/tests/quell_client_console_test.cpp
  debug/tests/route_highlighter_test.cpp
  debug/tests/tools_host_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_vd2lib_movement tvk_debug tvk_quellmark_debug tvk_debug_overlay tvk_tweaky
  tvk_primitive tvk_marrow7 tvk_console_window)
