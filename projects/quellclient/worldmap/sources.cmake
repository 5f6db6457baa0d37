# The full-screen world map: its areas, view (zoom, glide, drag) and the walk
# or staff teleport its clicks ask for.
list(APPEND QUELLCLIENT_SOURCES
  worldmap/worldmap.cpp
  worldmap/worldmap_loader.cpp)
list(APPEND QUELLCLIENT_TESTS
  worldmap/tests/worldmap_test.cpp
  worldmap/tests/worldmap_world_test.cpp
  worldmap/tests/worldmap_draw_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_vd2lib_worldmap)
