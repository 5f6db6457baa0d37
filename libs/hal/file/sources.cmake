# Paths, files and their error record, and contents replaced whole.
list(APPEND HAL_SOURCES
  file/error.cpp
  file/filename.cpp
  file/folder_walk.cpp
  file/file.cpp
  file/replace_file.cpp)
list(APPEND HAL_TESTS
  file/tests/file_filename_test.cpp
  file/tests/file_disk_test.cpp
  file/tests/file_file_test.cpp
  file/tests/file_replace_test.cpp)
