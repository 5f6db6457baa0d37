# The friend and ignore lists, the friend chat and the clan records.
list(APPEND QUELLCLIENT_SOURCES
  social/friend_system.cpp
  social/social_lists.cpp
  social/social_requests.cpp)
list(APPEND QUELLCLIENT_TESTS
  social/tests/friend_system_test.cpp)
