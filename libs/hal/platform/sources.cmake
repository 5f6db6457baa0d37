# System details, web pages, report metadata and the game-store layer.
list(APPEND HAL_SOURCES
  platform/system_details.cpp
  platform/web.cpp
  platform/steam.cpp)
list(APPEND HAL_TESTS
  tests/platform_system_details_test.cpp
  tests/platform_web_test.cpp
  tests/platform_steam_test.cpp
  tests/platform_metadata_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2)
