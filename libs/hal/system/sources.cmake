# The auth library: the account web service's OAuth2 and game-session token
# requests behind the tvk::auth facade, and the store and web sign-in handlers.
list(APPEND HAL_SOURCES
  system/auth/auth_web.cpp
  system/auth/auth_web_utils.cpp
  system/auth/auth.cpp
  system/auth/auth_defaults.cpp
  system/auth/federated_login_handler.cpp
  system/auth/tokenauth/token_auth_login_handler.cpp)
list(APPEND HAL_TESTS
  system/auth/tests/web_test.cpp
  system/auth/tests/sign_in_handlers_test.cpp)
