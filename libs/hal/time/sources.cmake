list(APPEND HAL_SOURCES
  time/system_timer.cpp
  time/frame_time.cpp
  time/fps_counter.cpp
  time/date_tools.cpp)
list(APPEND HAL_TESTS
  tests/time_frame_time_test.cpp
  tests/time_fps_counter_test.cpp
  tests/time_date_tools_test.cpp)
