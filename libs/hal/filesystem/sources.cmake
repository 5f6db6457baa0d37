# File systems with their request queue, the plain directory functions and
# the SQLite-backed kind that NewFileSystem creates.
list(APPEND HAL_SOURCES
  filesystem/file_system.cpp
  filesystem/directory_functions.cpp
  filesystem/new_file_system.cpp
  filesystem/sql_init.cpp
  filesystem/file_system_sqlite.cpp)
list(APPEND HAL_DEPS tvk::sqlite3 tvk_heap)
list(APPEND HAL_TESTS
  tests/filesystem_queue_test.cpp
  tests/filesystem_directory_test.cpp
  tests/filesystem_sqlfs_settings_style_test.cpp
  tests/filesystem_sqlfs_blob_style_test.cpp
  tests/filesystem_sqlfs_open_test.cpp
  tests/filesystem_sqlfs_lifecycle_test.cpp
  tests/filesystem_sqlfs_kill_test.cpp)
