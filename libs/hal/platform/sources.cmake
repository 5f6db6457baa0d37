# System details, web pages, report metadata and the game-store layer.
list(APPEND HAL_SOURCES
  platform/system_details.cpp
  platform/web.cpp
  platform/steam.cpp)
list(APPEND HAL_TESTS
  platform/tests/system_details_test.cpp
  platform/tests/web_test.cpp
  platform/tests/steam_test.cpp
  platform/tests/metadata_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2)
