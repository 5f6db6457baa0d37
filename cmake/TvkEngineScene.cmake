# The engine scene: one static library, tvk_engine_scene, of the folders that
# call each other and cannot be layered apart. The version-7 world with its
# entities, environment and water (libs/game/marrow5/engineworld) owns the
# location containers and terrain that the asset builder's jobs fill
# (libs/game/marrow5/assetbuilder); the characters and item piles
# (libs/game/marrow5/characters) stand in a world and build their models
# through the builder; the animation adapters (libs/game/marrow5/animation)
# serve them all. Each folder names the unit as its UNIT and keeps its own
# target name and tests, which build into one program,
# tvk_engine_scene_tests. Declared here, before any of those folders adds to
# it, so that no folder decides its settings by being read first.
tvk_unit(tvk_engine_scene)
# Most of its test units build the village on the real builder or draw with
# the version-7 core: their fixtures' header trees cost seconds to parse in
# each unit, and once in the program's own precompiled header.
tvk_precompile_project_headers(tvk_engine_scene_tests
  libs/game/marrow5/assetbuilder/tests/engine_builder_fixture.h
  libs/game/marrow5/engineworld/testsupport/village_store.h
  libs/graphics/marrow7/tests/mw7_core_fixture.h)
