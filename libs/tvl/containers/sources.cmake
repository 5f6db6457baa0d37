# Arrays, views, inline-capacity vectors, double buffers and LRU caches.
list(APPEND TVL_SOURCES
  containers/quick_sort_parallel.cpp)
list(APPEND TVL_TESTS
  tests/containers_array_test.cpp
  tests/containers_views_test.cpp
  tests/containers_fixed_vector_test.cpp
  tests/containers_double_buffer_test.cpp
  tests/containers_lru_cache_test.cpp
  tests/containers_wrap_array_value_copy_test.cpp
  tests/containers_resource_list_test.cpp
  tests/containers_keep_alive_cache_test.cpp
  tests/containers_shared_ptr_list_test.cpp)
