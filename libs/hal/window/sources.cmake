list(APPEND HAL_SOURCES
  window/window_thread.cpp
  window/window.cpp
  window/window_geometry.cpp
  window/opengl_view.cpp
  window/key_translation.cpp)
list(APPEND HAL_TESTS
  tests/window_geometry_test.cpp
  tests/window_test.cpp
  tests/window_key_translation_test.cpp
  tests/window_view_events_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2 tvk_math tvk_bytepacking tvk_image)
