# The account's own data, the client variables' values and which of them
# persist, the settings player variables drive, and the single values the
# server sets.
list(APPEND QUELLCLIENT_SOURCES
  clientvars/account_data.cpp
  clientvars/client_var_definitions.cpp
  clientvars/client_var_settings.cpp
  clientvars/client_var_values.cpp
  clientvars/server_values.cpp)
list(APPEND QUELLCLIENT_TESTS
  clientvars/tests/client_var_values_test.cpp)
