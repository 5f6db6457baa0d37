# Client scripts: the runner's facade and its engine seam, the compiled
# scripts and their cache, the interpreter and the client's side of it.
list(APPEND QUELLCLIENT_SOURCES
  script/client_script.cpp
  script/client_script_host.cpp
  script/script_component_commands.cpp
  script/script_component_hooks.cpp
  script/script_dynamic_components.cpp
  script/script_interpreter.cpp
  script/script_runner.cpp
  script/script_array_commands.cpp
  script/script_db_commands.cpp
  script/script_highlight_commands.cpp
  script/script_hiscores_commands.cpp
  script/script_loot_tracker_commands.cpp)
list(APPEND QUELLCLIENT_TESTS
  script/tests/client_script_test.cpp
  script/tests/script_component_commands_test.cpp
  script/tests/script_dispatch_test.cpp
  script/tests/script_dynamic_components_test.cpp
  script/tests/script_error_report_test.cpp
  script/tests/script_hooks_test.cpp
  script/tests/script_interpreter_test.cpp
  script/tests/script_runner_test.cpp
  script/tests/script_array_commands_test.cpp
  script/tests/script_db_commands_test.cpp
  script/tests/script_highlight_commands_test.cpp
  script/tests/script_hiscores_commands_test.cpp
  script/tests/script_loot_tracker_commands_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild)
