# The density picture of tile positions and the normal density behind it.
list(APPEND QUELLCLIENT_SOURCES
  heatmap/gaussian_functions.cpp
  heatmap/heatmap.cpp)
list(APPEND QUELLCLIENT_TESTS
  heatmap/tests/heatmap_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_vd2lib_worldmap)
# The normal density lives in a math namespace of the client's own; kept out
# of the merged translation units, where it would hide the engine's math
# namespace from the neighbouring files' unqualified lookups.
set_source_files_properties(heatmap/gaussian_functions.cpp heatmap/heatmap.cpp heatmap/tests/heatmap_test.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
