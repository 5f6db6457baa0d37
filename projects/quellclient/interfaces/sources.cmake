# The interfaces: the open interface tree with its sub-interfaces, hooks and
# layout, the input fields' keyboard handler and drawing, the per-tick walk
# of the interface layers, the older components' value programs, the
# classic scrollbar, model animation, the drawing of the layers and the interface ops with the
# client's own buttons.
list(APPEND QUELLCLIENT_SOURCES
  interfaces/classic_scrollbar.cpp
  interfaces/component_values.cpp
  interfaces/interface_animation.cpp
  interfaces/interface_buttons.cpp
  interfaces/interface_draw.cpp
  interfaces/interface_stats_panel.cpp
  interfaces/input_field_keyboard_handler.cpp
  interfaces/input_field_renderer.cpp
  interfaces/interface_layout.cpp
  interfaces/interface_loop.cpp
  interfaces/interface_model_view.cpp
  interfaces/interface_tree.cpp)
list(APPEND QUELLCLIENT_TESTS
  interfaces/tests/component_values_test.cpp
  interfaces/tests/game_frame_test.cpp
  interfaces/tests/interface_buttons_test.cpp
  interfaces/tests/interface_draw_test.cpp
  interfaces/tests/interface_drag_scroll_test.cpp
  interfaces/tests/interface_older_walk_test.cpp
  interfaces/tests/server_active_test.cpp
  interfaces/tests/input_field_keyboard_handler_test.cpp
  interfaces/tests/input_field_renderer_test.cpp
  interfaces/tests/interface_hook_scripts_test.cpp
  interfaces/tests/interface_loop_test.cpp
  interfaces/tests/interface_messages_test.cpp
  interfaces/tests/interface_model_view_test.cpp
  interfaces/tests/interface_walk_input_test.cpp)
