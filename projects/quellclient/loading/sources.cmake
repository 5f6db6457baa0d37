# The graphics defaults record and the game's loading screen, with its
# built-in pictures and font.
list(APPEND QUELLCLIENT_SOURCES
  loading/graphics_defaults.cpp
  loading/qmrk_loading_assets.cpp
  loading/qmrk_loading_script.cpp)
list(APPEND QUELLCLIENT_TESTS
  loading/tests/qmrk_loading_script_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_loadingscreen)
