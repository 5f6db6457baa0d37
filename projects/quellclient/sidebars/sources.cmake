# The window layout: the side bars and the window mode.
list(APPEND QUELLCLIENT_SOURCES
  sidebars/client_side_bars.cpp
  sidebars/client_window_mode.cpp
  sidebars/side_bars.cpp)
list(APPEND QUELLCLIENT_TESTS
  sidebars/tests/side_bars_test.cpp)
