# Local notifications.
list(APPEND HAL_SOURCES
  notifications/local_notifications.cpp)
list(APPEND HAL_TESTS
  notifications/tests/notifications_test.cpp)
