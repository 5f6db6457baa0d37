# Error records handed to readers of outside data.
list(APPEND TVL_SOURCES
  diagnostics/error_capture.cpp)
list(APPEND TVL_TESTS
  diagnostics/tests/error_capture_test.cpp)
