# Fixed-size function objects, event listeners and singletons (header-only).
list(APPEND TVL_TESTS
  tests/functional_fixed_function_test.cpp
  tests/functional_event_listeners_test.cpp
  tests/functional_singleton_test.cpp)
