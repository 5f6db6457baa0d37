# The friend and ignore lists.
list(APPEND QUELLCLIENT_SOURCES
  social/friend_system.cpp)
list(APPEND QUELLCLIENT_TESTS
  social/tests/friend_system_test.cpp)
