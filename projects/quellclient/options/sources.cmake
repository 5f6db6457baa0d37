# The option stores: the device options of this computer with their
# preferences file, the session's game options, and the folder request.
list(APPEND QUELLCLIENT_SOURCES
  options/device_feedback.cpp
  options/device_options.cpp
  options/device_options_handlers.cpp
  options/game_options.cpp
  options/option.cpp)
list(APPEND QUELLCLIENT_TESTS
  options/tests/device_options_client_test.cpp
  options/tests/device_options_test.cpp
  options/tests/game_options_test.cpp
  options/tests/option_test.cpp)
