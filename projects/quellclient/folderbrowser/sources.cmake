# The folder chooser: the desktop portal's file chooser over the session bus.
list(APPEND QUELLCLIENT_SOURCES
  folderbrowser/folder_selection.cpp)
list(APPEND QUELLCLIENT_TESTS
  folderbrowser/tests/folder_selection_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk::dbus)
