# The interfaces: the open interface tree with its sub-interfaces, hooks and
# layout, the input fields' keyboard handler and drawing, and the per-tick
# walk of the interface layers.
list(APPEND QUELLCLIENT_SOURCES
  interfaces/input_field_keyboard_handler.cpp
  interfaces/input_field_renderer.cpp
  interfaces/interface_layout.cpp
  interfaces/interface_loop.cpp
  interfaces/interface_model_view.cpp
  interfaces/interface_tree.cpp
  interfaces/map_components_drawer.cpp)
list(APPEND QUELLCLIENT_TESTS
  interfaces/tests/input_field_keyboard_handler_test.cpp
  interfaces/tests/input_field_renderer_test.cpp
  interfaces/tests/interface_hook_scripts_test.cpp
  interfaces/tests/interface_loop_test.cpp
  interfaces/tests/interface_messages_test.cpp
  interfaces/tests/interface_model_view_test.cpp
  interfaces/tests/interface_walk_input_test.cpp)
