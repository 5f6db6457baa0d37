# The window layout: the side bars and the window mode.
list(APPEND QUELLCLIENT_SOURCES
  sidebars/side_bars.cpp
  sidebars/window_mode.cpp
  sidebars/window_side_bars.cpp)
list(APPEND QUELLCLIENT_TESTS
  sidebars/tests/side_bars_test.cpp)
