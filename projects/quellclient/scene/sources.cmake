# The scene: the build area (map build, zone messages, object stacks and
# location changes), the NPC and player tables with the moves their entities
# share, the ground under them, projectiles, map and spot animations, ground
# objects and the world effects with their scene side.
list(APPEND QUELLCLIENT_SOURCES
  scene/build_area.cpp
  scene/build_area_client.cpp
  scene/build_area_loc_changes.cpp
  scene/build_area_map_build.cpp
  scene/build_area_scene_build.cpp
  scene/client_entity.cpp
  scene/client_ground.cpp
  scene/client_npc.cpp
  scene/client_obj.cpp
  scene/client_player.cpp
  scene/client_proj.cpp
  scene/entity_moves.cpp
  scene/fog.cpp
  scene/map_spot_anim.cpp
  scene/npc_table.cpp
  scene/player_op.cpp
  scene/player_table.cpp
  scene/player_table_rules.cpp
  scene/receive_player_positions.cpp
  scene/scene_draw.cpp
  scene/scene_services.cpp
  scene/scene_world_renderer.cpp
  scene/skybox.cpp
  scene/spot_anim_look.cpp
  scene/world_effect_scene.cpp
  scene/world_effects.cpp)
list(APPEND QUELLCLIENT_TESTS
  scene/tests/build_area_map_build_test.cpp
  scene/tests/build_area_test.cpp
  scene/tests/client_entity_test.cpp
  scene/tests/client_ground_test.cpp
  scene/tests/client_npc_test.cpp
  scene/tests/client_player_test.cpp
  scene/tests/client_player_model_test.cpp
  scene/tests/client_proj_test.cpp
  scene/tests/entity_moves_test.cpp
  scene/tests/entity_sequence_request_test.cpp
  scene/tests/map_spot_anim_test.cpp
  scene/tests/npc_table_test.cpp
  scene/tests/npc_world_test.cpp
  scene/tests/player_update_test.cpp
  scene/tests/player_op_test.cpp
  scene/tests/player_world_test.cpp
  scene/tests/scene_draw_test.cpp
  scene/tests/scene_environment_test.cpp
  scene/tests/scene_world_test.cpp
  scene/tests/world_effect_scene_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild tvk_torvik3_clientbuild_ground tvk_vd2lib_movement tvk_vd2lib_util)
