# The developer's route highlighter and the developer console with its
# command families.
list(APPEND QUELLCLIENT_SOURCES
  debug/developer_commands.cpp
  debug/quell_client_console.cpp
  debug/route_highlighter.cpp
  debug/scene_commands.cpp)
list(APPEND QUELLCLIENT_TESTS
  debug/tests/quell_client_console_test.cpp
  debug/tests/route_highlighter_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_vd2lib_movement)
