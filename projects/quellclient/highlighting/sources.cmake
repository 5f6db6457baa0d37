# The highlight registry's channels and every category's keys, and the
# account's highlight files.
list(APPEND QUELLCLIENT_SOURCES
  highlighting/highlight_manager.cpp
  highlighting/highlight_manager_scene.cpp
  highlighting/highlight_save_handler.cpp
  highlighting/highlight_manager_self_test.cpp
  highlighting/highlight_self_test.cpp)
list(APPEND QUELLCLIENT_TESTS
  highlighting/tests/highlight_manager_self_check_test.cpp
  highlighting/tests/highlight_manager_test.cpp
  highlighting/tests/highlight_scene_test.cpp
  highlighting/tests/highlight_save_handler_test.cpp)
