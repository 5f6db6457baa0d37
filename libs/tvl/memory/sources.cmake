# Reference-counted pointers, fixed-capacity pools and the pool registry.
list(APPEND TVL_SOURCES
  memory/pool_debug.cpp)
list(APPEND TVL_TESTS
  memory/tests/shared_ptr_test.cpp
  memory/tests/fast_pool_test.cpp
  memory/tests/pool_test.cpp
  memory/tests/simple_pool_test.cpp)
