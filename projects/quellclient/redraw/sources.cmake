# The screen areas the frame redraws and blits.
list(APPEND QUELLCLIENT_SOURCES
  redraw/screen_areas.cpp)
