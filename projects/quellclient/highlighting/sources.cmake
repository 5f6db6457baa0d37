# The highlight registry's channels, tiles and the other categories' keys.
list(APPEND QUELLCLIENT_SOURCES
  highlighting/highlight_manager.cpp)
list(APPEND QUELLCLIENT_TESTS
  highlighting/tests/highlight_manager_test.cpp)
