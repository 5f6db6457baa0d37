# Carrying out a chosen minimenu entry.
list(APPEND QUELLCLIENT_SOURCES
  actions/action_dispatch.cpp)
list(APPEND QUELLCLIENT_TESTS
  actions/tests/action_dispatch_test.cpp)
