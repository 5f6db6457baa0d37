# Local notifications.
list(APPEND HAL_SOURCES
  notifications/local_notifications.cpp)
list(APPEND HAL_TESTS
  tests/platform_notifications_test.cpp)
