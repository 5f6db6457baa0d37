# The game client object: its arguments, main states, log file and
# configuration, loading and reloading, the game loop and redraw, its side
# of the build area, logins, players, interfaces and the server's values.
list(APPEND QUELLCLIENT_SOURCES
  client/client.cpp
  client/client_args.cpp
  client/client_chat.cpp
  client/client_do_action.cpp
  client/client_forwards.cpp
  client/client_log.cpp
  client/client_login_done.cpp
  client/client_main_loop.cpp
  client/client_maps_console.cpp
  client/client_redraw.cpp
  client/client_services.cpp
  client/client_social.cpp
  client/client_world.cpp
  client/main_states.cpp
  client/scheduled_functions.cpp)
list(APPEND QUELLCLIENT_TESTS
  client/tests/channel_actions_test.cpp
  client/tests/client_args_test.cpp
  client/tests/client_config_test.cpp
  client/tests/client_login_poll_test.cpp
  client/tests/client_login_results_test.cpp
  client/tests/client_redraw_test.cpp
  client/tests/client_small_services_test.cpp
  client/tests/client_test.cpp
  client/tests/client_world_script_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild tvk_torvik3_clientbuild_ground tvk_vd2lib_movement tvk_vd2lib_stockmarket tvk_vd2lib_util)
