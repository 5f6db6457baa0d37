# System details, web pages, report metadata, the game-store layer and the
# account-service wrappers of the desktop.
list(APPEND HAL_SOURCES
  platform/system_details.cpp
  platform/web.cpp
  platform/steam.cpp
  platform/auth/auth_lib_wrapper.cpp
  platform/auth/desktop_auth_lib_wrapper.cpp
  platform/auth/steam_auth_lib_wrapper.cpp
  platform/auth/token_auth_login_handler.cpp)
list(APPEND HAL_TESTS
  tests/platform_system_details_test.cpp
  tests/platform_web_test.cpp
  tests/platform_steam_test.cpp
  tests/platform_auth_wrapper_test.cpp
  tests/platform_metadata_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2)
