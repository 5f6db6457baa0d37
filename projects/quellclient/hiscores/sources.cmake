# High-score lookups for client scripts.
list(APPEND QUELLCLIENT_SOURCES
  hiscores/hiscores_manager.cpp
  hiscores/hiscores_instance_names.cpp)
list(APPEND QUELLCLIENT_TESTS
  hiscores/tests/hiscores_manager_test.cpp
  hiscores/tests/hiscores_instance_names_test.cpp)
