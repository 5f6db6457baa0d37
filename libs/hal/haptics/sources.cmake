# Haptic feedback (header only on this platform).
list(APPEND HAL_TESTS
  tests/haptics_test.cpp)
