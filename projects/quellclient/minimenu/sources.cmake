# The right-click minimenu: its op table, entries and rules, building from
# the world and interfaces, its tick, drawing and click feedback, and the
# options the server puts on other players.
list(APPEND QUELLCLIENT_SOURCES
  minimenu/minimenu.cpp
  minimenu/minimenu_build.cpp
  minimenu/minimenu_draw.cpp
  minimenu/minimenu_entry.cpp
  minimenu/minimenu_labels.cpp
  minimenu/minimenu_layout.cpp
  minimenu/minimenu_loop.cpp
  minimenu/minimenu_ops.cpp
  minimenu/op_group.cpp
  minimenu/op_group_match.cpp
  minimenu/op_group_self_test.cpp
  minimenu/player_op_choices.cpp)
list(APPEND QUELLCLIENT_TESTS
  minimenu/tests/minimenu_build_test.cpp
  minimenu/tests/minimenu_client_test.cpp
  minimenu/tests/minimenu_draw_test.cpp
  minimenu/tests/minimenu_labels_test.cpp
  minimenu/tests/minimenu_layout_test.cpp
  minimenu/tests/minimenu_loop_test.cpp
  minimenu/tests/minimenu_ops_test.cpp
  minimenu/tests/minimenu_test.cpp
  minimenu/tests/minimenu_world_test.cpp
  minimenu/tests/op_group_self_check_test.cpp
  minimenu/tests/op_group_test.cpp)
