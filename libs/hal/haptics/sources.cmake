# Haptic feedback (header only on this platform).
list(APPEND HAL_TESTS
  haptics/tests/haptics_test.cpp)
