# The login attempt, the login manager and the account appeal login.
list(APPEND QUELLCLIENT_SOURCES
  login/account_appeal_login.cpp
  login/login_account_services.cpp
  login/login_attempt.cpp
  login/login_error.cpp
  login/login_manager.cpp)
list(APPEND QUELLCLIENT_TESTS
  login/tests/account_appeal_login_test.cpp
  login/tests/login_manager_test.cpp)
