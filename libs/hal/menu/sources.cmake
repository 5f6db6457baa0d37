list(APPEND HAL_SOURCES
  menu/menu_item.cpp)
list(APPEND HAL_TESTS
  menu/tests/menu_item_test.cpp)
