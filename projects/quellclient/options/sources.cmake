# The device options: the settings of this computer.
list(APPEND QUELLCLIENT_SOURCES
  options/device_options.cpp
  options/option.cpp)
list(APPEND QUELLCLIENT_TESTS
  options/tests/device_options_test.cpp)
