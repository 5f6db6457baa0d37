# The scene's entities: NPCs and players with what they share, the ground
# under them, projectiles, map and spot animations, ground objects and the
# scene side of the world effects.
list(APPEND QUELLCLIENT_SOURCES
  scene/client_dynamic_objects.cpp
  scene/client_entity.cpp
  scene/client_ground.cpp
  scene/client_npc.cpp
  scene/client_obj.cpp
  scene/client_player.cpp
  scene/client_proj.cpp
  scene/map_spot_anim.cpp
  scene/receive_player_positions.cpp
  scene/spot_anim_look.cpp
  scene/world_effect_scene.cpp)
list(APPEND QUELLCLIENT_TESTS
  scene/tests/client_entity_test.cpp
  scene/tests/client_ground_test.cpp
  scene/tests/client_npc_test.cpp
  scene/tests/client_player_test.cpp
  scene/tests/client_proj_test.cpp
  scene/tests/entity_sequence_request_test.cpp
  scene/tests/map_spot_anim_test.cpp
  scene/tests/player_update_test.cpp
  scene/tests/world_effect_scene_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild tvk_vd2lib_util)
