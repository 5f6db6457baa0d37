# The graphics defaults record, the game's loading screen with its built-in
# pictures and font, and the classic store the loading reads.
list(APPEND QUELLCLIENT_SOURCES
  loading/classic_store.cpp
  loading/graphics_defaults.cpp
  loading/qmrk_loading_assets.cpp
  loading/qmrk_loading_script.cpp)
list(APPEND QUELLCLIENT_TESTS
  loading/tests/qmrk_loading_script_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_loadingscreen)
