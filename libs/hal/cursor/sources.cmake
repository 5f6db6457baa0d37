list(APPEND HAL_SOURCES
  cursor/view_cursor.cpp)
list(APPEND HAL_TESTS
  cursor/tests/view_test.cpp)
