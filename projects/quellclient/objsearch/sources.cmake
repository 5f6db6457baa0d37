# The object name search and packed unique ids.
list(APPEND QUELLCLIENT_SOURCES
  objsearch/object_search.cpp
  objsearch/obj_type_records.cpp
  objsearch/packed_uid.cpp)
list(APPEND QUELLCLIENT_TESTS
  objsearch/tests/object_search_test.cpp
  objsearch/tests/object_search_script_test.cpp)
