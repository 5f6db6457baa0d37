# The program's data folders, change notifications and instance slots.
list(APPEND HAL_SOURCES
  paths/system_paths.cpp)
list(APPEND HAL_TESTS
  paths/tests/system_paths_test.cpp)
