# Paths, files and their error record.
list(APPEND HAL_SOURCES
  file/error.cpp
  file/filename.cpp
  file/folder_walk.cpp
  file/file.cpp)
list(APPEND HAL_TESTS
  file/tests/file_filename_test.cpp
  file/tests/file_disk_test.cpp
  file/tests/file_file_test.cpp)
