# The game's receiver of keyboard and pointer events.
list(APPEND QUELLCLIENT_SOURCES
  input/client_input_handler.cpp)
list(APPEND QUELLCLIENT_TESTS
  input/tests/client_input_handler_test.cpp)
