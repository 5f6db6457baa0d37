# The game's receiver of keyboard and pointer events and its reports to the server.
list(APPEND QUELLCLIENT_SOURCES
  input/client_input_handler.cpp
  input/input_reports.cpp)
list(APPEND QUELLCLIENT_TESTS
  input/tests/client_input_handler_test.cpp)
