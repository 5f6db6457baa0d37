# Fixed-size function objects, event listeners and singletons (header-only).
list(APPEND TVL_TESTS
  functional/tests/fixed_function_test.cpp
  functional/tests/event_listeners_test.cpp
  functional/tests/singleton_test.cpp)
