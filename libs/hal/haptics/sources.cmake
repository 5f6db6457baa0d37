# Haptic feedback (header only on this platform).
list(APPEND HAL_TESTS
  tests/platform_haptics_test.cpp)
