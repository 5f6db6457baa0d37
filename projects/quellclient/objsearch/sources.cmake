# The object name search and packed unique ids.
list(APPEND QUELLCLIENT_SOURCES
  objsearch/object_search.cpp
  objsearch/packed_uid.cpp)
list(APPEND QUELLCLIENT_TESTS
  objsearch/tests/object_search_test.cpp)
