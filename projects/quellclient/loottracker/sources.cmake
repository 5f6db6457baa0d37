# The player's loot record, an SQLite database per account.
list(APPEND QUELLCLIENT_SOURCES
  loottracker/loot_tracker_save_handler.cpp)
list(APPEND QUELLCLIENT_TESTS
  loottracker/tests/loot_tracker_save_handler_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk::sqlite3)
