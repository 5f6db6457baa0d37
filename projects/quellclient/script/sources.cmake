# Client scripts: the runner's facade and its engine seam, the compiled
# scripts and their cache, the interpreter and the client's side of it.
list(APPEND QUELLCLIENT_SOURCES
  script/client_script.cpp
  script/client_script_host.cpp
  script/script_component_commands.cpp
  script/script_chat_commands.cpp
  script/script_component_queries.cpp
  script/script_dialog_commands.cpp
  script/script_enum_commands.cpp
  script/script_key_commands.cpp
  script/script_maths_commands.cpp
  script/script_obj_commands.cpp
  script/script_player_state_commands.cpp
  script/script_social_commands.cpp
  script/script_sound_option_commands.cpp
  script/script_string_commands.cpp
  script/script_component_hooks.cpp
  script/script_dynamic_components.cpp
  script/script_interpreter.cpp
  script/script_runner.cpp
  script/script_array_commands.cpp
  script/script_db_commands.cpp
  script/script_highlight_commands.cpp
  script/script_hiscores_commands.cpp
  script/script_loot_tracker_commands.cpp
  script/script_view_commands.cpp
  script/script_overlay_minimap_commands.cpp
  script/script_account_device_commands.cpp
  script/script_clan_market_commands.cpp
  script/script_worldmap_commands.cpp)
list(APPEND QUELLCLIENT_TESTS
  script/tests/client_script_test.cpp
  script/tests/script_component_commands_test.cpp
  script/tests/script_component_queries_test.cpp
  script/tests/script_config_commands_test.cpp
  script/tests/script_dispatch_test.cpp
  script/tests/script_dynamic_components_test.cpp
  script/tests/script_error_report_test.cpp
  script/tests/script_hooks_test.cpp
  script/tests/script_interpreter_test.cpp
  script/tests/script_array_commands_test.cpp
  script/tests/script_db_commands_test.cpp
  script/tests/script_highlight_commands_test.cpp
  script/tests/script_hiscores_commands_test.cpp
  script/tests/script_loot_tracker_commands_test.cpp
  script/tests/script_maths_commands_test.cpp
  script/tests/script_runner_test.cpp
  script/tests/script_session_commands_test.cpp
  script/tests/script_string_commands_test.cpp
  script/tests/script_view_commands_test.cpp
  script/tests/script_overlay_minimap_commands_test.cpp
  script/tests/script_account_device_commands_test.cpp
  script/tests/script_clan_market_commands_test.cpp
  script/tests/script_worldmap_commands_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild)
