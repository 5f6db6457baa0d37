# The classic interface's bitmap fonts and their loader.
list(APPEND QUELLCLIENT_SOURCES
  fonts/font_loader.cpp)
