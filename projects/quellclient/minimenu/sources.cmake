# The right-click options the server puts on other players.
list(APPEND QUELLCLIENT_SOURCES
  minimenu/player_op_choices.cpp)
