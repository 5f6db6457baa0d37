# Interface layers drawn over NPCs and players in the scene.
list(APPEND QUELLCLIENT_SOURCES
  overlays/entity_overlay_draw.cpp
  overlays/entity_overlays.cpp
  overlays/hitsplats.cpp
  overlays/overhead_chat.cpp
  overlays/overhead_markers.cpp)
list(APPEND QUELLCLIENT_TESTS
  overlays/tests/entity_overlay_draw_test.cpp
  overlays/tests/entity_overlay_world_test.cpp
  overlays/tests/entity_overlays_test.cpp
  overlays/tests/hitsplats_test.cpp
  overlays/tests/overhead_chat_test.cpp
  overlays/tests/overhead_markers_test.cpp)
