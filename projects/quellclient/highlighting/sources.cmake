# The highlight registry's channels and tiles.
list(APPEND QUELLCLIENT_SOURCES
  highlighting/highlight_manager.cpp)
