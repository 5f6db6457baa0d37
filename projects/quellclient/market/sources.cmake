# The market price digest kept in the root storage folder.
list(APPEND QUELLCLIENT_SOURCES
  market/stock_price_cache.cpp)
list(APPEND QUELLCLIENT_TESTS
  market/tests/stock_price_cache_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk::sqlite3)
