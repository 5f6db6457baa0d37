# The graphics defaults record, the game's loading screen with its built-in
# pictures and font, the classic store the loading reads, and the loading
# stages and configuration reload.
list(APPEND QUELLCLIENT_SOURCES
  loading/asset_loader.cpp
  loading/asset_reload.cpp
  loading/asset_store.cpp
  loading/classic_store.cpp
  loading/graphics_defaults.cpp
  loading/qmrk_loading_assets.cpp
  loading/qmrk_loading_script.cpp)
list(APPEND QUELLCLIENT_TESTS
  loading/tests/asset_loader_test.cpp
  loading/tests/asset_reset_cache_test.cpp
  loading/tests/qmrk_loading_script_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_loadingscreen)
