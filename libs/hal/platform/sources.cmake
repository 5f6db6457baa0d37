# System details, web pages, the session bus address set at the start, report
# metadata and the game-store layer.
list(APPEND HAL_SOURCES
  platform/system_details.cpp
  platform/no_session_bus_launched.cpp
  platform/web.cpp
  platform/steam.cpp)
list(APPEND HAL_TESTS
  platform/tests/system_details_test.cpp
  platform/tests/web_test.cpp
  platform/tests/session_bus_address_test.cpp
  platform/tests/steam_test.cpp
  platform/tests/metadata_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2)
