# The system clipboard through the window system.
list(APPEND HAL_SOURCES
  clipboard/clipboard.cpp)
list(APPEND HAL_TESTS
  clipboard/tests/clipboard_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2)
