# File systems with their request queue, and the plain directory functions.
# new_file_system.cpp needs filesystem::CreateSQLiteFileSystem from the
# SQLite-backed kind.
list(APPEND HAL_SOURCES
  filesystem/file_system.cpp
  filesystem/directory_functions.cpp
  filesystem/new_file_system.cpp)
list(APPEND HAL_TESTS
  tests/filesystem_queue_test.cpp
  tests/filesystem_directory_test.cpp)
