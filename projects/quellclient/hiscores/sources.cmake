# High-score lookups for client scripts.
list(APPEND QUELLCLIENT_SOURCES
  hiscores/hiscores_manager.cpp)
list(APPEND QUELLCLIENT_TESTS
  hiscores/tests/hiscores_manager_test.cpp)
