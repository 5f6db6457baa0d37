# The user's protected credential store and files only the user may read.
list(APPEND HAL_SOURCES
  credentials/credential_store.cpp
  credentials/credential_file.cpp
  credentials/private_file.cpp
  credentials/secret_service.cpp)
list(APPEND HAL_TESTS
  credentials/tests/store_test.cpp
  credentials/tests/secret_service_test.cpp)
# The secret service is looked for on the bus with libdbus, before libsecret
# is opened.
list(APPEND HAL_DEPS tvk::dbus)
