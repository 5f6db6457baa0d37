# Arrays, views, inline-capacity vectors, double buffers and LRU caches.
list(APPEND TVL_SOURCES
  containers/quick_sort_parallel.cpp)
list(APPEND TVL_TESTS
  containers/tests/array_test.cpp
  containers/tests/views_test.cpp
  containers/tests/fixed_vector_test.cpp
  containers/tests/double_buffer_test.cpp
  containers/tests/lru_cache_test.cpp
  containers/tests/wrap_array_value_copy_test.cpp
  containers/tests/resource_list_test.cpp
  containers/tests/keep_alive_cache_test.cpp
  containers/tests/shared_ptr_list_test.cpp)
