list(APPEND HAL_SOURCES
  window/window_thread.cpp
  window/display_connection.cpp
  window/display_server_sockets.cpp
  window/display_refusals.cpp
  window/window_destruction.cpp
  window/window.cpp
  window/window_geometry.cpp
  window/window_frame.cpp
  window/screen_manager.cpp
  window/window_corner.cpp
  window/work_area.cpp
  window/window_requests.cpp
  window/own_full_screen.cpp
  window/window_size.cpp
  window/opengl_view.cpp
  window/key_translation.cpp)
list(APPEND HAL_TESTS
  window/tests/window_geometry_test.cpp
  window/tests/window_frame_test.cpp
  window/tests/work_area_test.cpp
  window/tests/window_test.cpp
  window/tests/window_key_translation_test.cpp
  window/tests/window_view_events_test.cpp
  window/tests/display_connection_test.cpp
  window/tests/display_server_sockets_test.cpp
  window/tests/window_thread_test.cpp
  window/tests/test_desktop_number_test.cpp)
list(APPEND HAL_DEPS tvk::sdl2 tvk_math tvk_bytepacking tvk_image)
# The X display's break, its refusals and the window's destruction are
# watched, a framed window placed, the window's size and place read from
# the server (its frame watched), its minimum and raise asked of the
# manager directly, and a key event's modifiers read from its own state,
# where the video system runs on X.
find_package(X11)
if(X11_FOUND)
  list(APPEND HAL_DEPS X11::X11)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/display_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/display_refusals.cpp ${CMAKE_CURRENT_LIST_DIR}/window_destruction.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_frame.cpp ${CMAKE_CURRENT_LIST_DIR}/screen_manager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_corner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/work_area.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_requests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/own_full_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_size.cpp PROPERTIES COMPILE_DEFINITIONS TVK_HAVE_X11=1)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/key_translation.cpp PROPERTIES COMPILE_DEFINITIONS TVK_HAVE_X11=1)
endif()
# Another client's window refused is told by the connection's resource
# ids, read through libX11-xcb, opened when first needed.
list(APPEND HAL_DEPS ${CMAKE_DL_LIBS})
