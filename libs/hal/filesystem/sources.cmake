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
  filesystem/tests/queue_test.cpp
  filesystem/tests/directory_test.cpp
  filesystem/tests/sqlfs_settings_style_test.cpp
  filesystem/tests/sqlfs_blob_style_test.cpp
  filesystem/tests/sqlfs_open_test.cpp
  filesystem/tests/sqlfs_lifecycle_test.cpp
  filesystem/tests/sqlfs_kill_test.cpp)
