# System details, web pages, the session bus address set at the start and
# the private connections to that bus, report metadata, the game-store
# layer and the process's end on its process thread.
list(APPEND HAL_SOURCES
  platform/system_details.cpp
  platform/no_session_bus_launched.cpp
  platform/session_bus_connection.cpp
  platform/web.cpp
  platform/steam.cpp
  platform/process_end.cpp)
list(APPEND HAL_TESTS
  platform/tests/system_details_test.cpp
  platform/tests/web_test.cpp
  platform/tests/session_bus_address_test.cpp
  platform/tests/steam_test.cpp
  platform/tests/metadata_test.cpp
  platform/tests/process_end_test.cpp)
# The page opener asks the desktop portal over the session bus with libdbus
# where no opener program is installed.
list(APPEND HAL_DEPS tvk::sdl2 tvk::dbus)
