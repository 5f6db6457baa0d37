list(APPEND HAL_SOURCES
  thread/this_thread.cpp
  thread/signal_stack.cpp
  thread/thread.cpp
  thread/thread_specific_ptr.cpp
  thread/fence.cpp
  thread/thread_pool.cpp
  thread/cpu_topology.cpp)
list(APPEND HAL_TESTS
  tests/thread_this_thread_test.cpp
  tests/thread_pool_test.cpp
  tests/thread_specific_ptr_test.cpp)
list(APPEND HAL_DEPS ${CMAKE_DL_LIBS})
