# The frame composer and the screen areas the frame redraws and blits.
list(APPEND QUELLCLIENT_SOURCES
  redraw/frame_composer.cpp
  redraw/screen_areas.cpp)
