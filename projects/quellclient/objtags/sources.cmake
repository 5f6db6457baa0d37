# The player's own tags on item types, kept per account.
list(APPEND QUELLCLIENT_SOURCES
  objtags/obj_tag_manager.cpp)
list(APPEND QUELLCLIENT_TESTS
  objtags/tests/obj_tag_manager_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk::jsoncpp)
