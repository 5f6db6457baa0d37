# The configuration document: its fetch, its parameters and the addresses
# built from them.
list(APPEND QUELLCLIENT_SOURCES
  config/config_document.cpp)
