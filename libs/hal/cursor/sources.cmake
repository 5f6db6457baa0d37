list(APPEND HAL_SOURCES
  cursor/view_cursor.cpp)
list(APPEND HAL_TESTS
  tests/cursor_view_test.cpp)
