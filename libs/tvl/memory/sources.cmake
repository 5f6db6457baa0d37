# Reference-counted pointers, fixed-capacity pools and the pool registry.
list(APPEND TVL_SOURCES
  memory/pool_debug.cpp)
list(APPEND TVL_TESTS
  tests/memory_shared_ptr_test.cpp
  tests/memory_fast_pool_test.cpp
  tests/memory_pool_test.cpp
  tests/memory_simple_pool_test.cpp)
