list(APPEND HAL_SOURCES
  menu/menu_item.cpp)
list(APPEND HAL_TESTS
  tests/window_menu_test.cpp)
