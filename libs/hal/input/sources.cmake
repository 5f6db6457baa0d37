list(APPEND HAL_SOURCES
  input/input.cpp
  input/input_handler.cpp
  input/input_state.cpp
  input/gesture/gesture_manager.cpp
  input/gesture/gesture_tap.cpp
  input/gesture/gesture_swipe.cpp
  input/gesture/gesture_pinch.cpp
  input/gesture/gesture_emulate_mouse.cpp)
list(APPEND HAL_TESTS
  input/tests/input_dispatch_test.cpp
  input/tests/input_state_test.cpp
  input/gesture/tests/input_gesture_test.cpp)
