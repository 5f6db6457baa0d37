# The settings store: typed values of one group, kept in the settings-style
# SQLite file system.
list(APPEND HAL_SOURCES
  settings/settings.cpp)
list(APPEND HAL_DEPS tvk_constants)
list(APPEND HAL_TESTS
  settings/tests/settings_store_test.cpp
  settings/tests/settings_naming_test.cpp)
