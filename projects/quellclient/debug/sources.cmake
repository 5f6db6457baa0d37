# The developer's route highlighter.
list(APPEND QUELLCLIENT_SOURCES
  debug/route_highlighter.cpp
  debug/scene_commands.cpp)
list(APPEND QUELLCLIENT_TESTS
  debug/tests/route_highlighter_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_vd2lib_movement)
