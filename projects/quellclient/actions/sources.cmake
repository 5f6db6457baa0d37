# Carrying out a chosen minimenu entry.
list(APPEND QUELLCLIENT_SOURCES
  actions/action_dispatch.cpp
  actions/action_rows.cpp
  actions/on_click_triggers.cpp)
list(APPEND QUELLCLIENT_TESTS
  actions/tests/action_dispatch_test.cpp
  actions/tests/action_rows_test.cpp)
