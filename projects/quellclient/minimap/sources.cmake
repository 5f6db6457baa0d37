# The minimap: the region's buffer drawn from the world scene, the rotated
# view of it with dots, icons, hint arrows and the walk flag, and the walk
# its clicks ask for.
list(APPEND QUELLCLIENT_SOURCES
  minimap/minimap.cpp
  minimap/minimap_client.cpp
  minimap/minimap_draw.cpp)
list(APPEND QUELLCLIENT_TESTS
  minimap/tests/minimap_client_test.cpp
  minimap/tests/minimap_test.cpp)
