list(APPEND HAL_SOURCES
  time/system_timer.cpp
  time/frame_time.cpp
  time/fps_counter.cpp
  time/date_tools.cpp)
list(APPEND HAL_TESTS
  time/tests/frame_time_test.cpp
  time/tests/fps_counter_test.cpp
  time/tests/date_tools_test.cpp)
