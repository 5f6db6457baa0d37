# The client's copy of the server's inventories.
list(APPEND QUELLCLIENT_SOURCES
  inventory/client_inv_cache.cpp)
list(APPEND QUELLCLIENT_TESTS
  inventory/tests/client_inv_cache_test.cpp)
