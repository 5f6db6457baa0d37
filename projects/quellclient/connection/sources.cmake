# The game server connection and the login packet.
list(APPEND QUELLCLIENT_SOURCES
  connection/login_packet.cpp
  connection/server_connection.cpp)
list(APPEND QUELLCLIENT_TESTS
  connection/tests/server_connection_login_test.cpp
  connection/tests/server_connection_test.cpp)
