# The game server connection, the in-game session over it and the login packet.
list(APPEND QUELLCLIENT_SOURCES
  connection/game_session.cpp
  connection/game_session_tick.cpp
  connection/login_packet.cpp
  connection/server_connection.cpp)
list(APPEND QUELLCLIENT_TESTS
  connection/tests/game_session_test.cpp
  connection/tests/server_connection_login_test.cpp
  connection/tests/server_connection_test.cpp)
