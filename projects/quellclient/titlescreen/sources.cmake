# The title screen: its loop, input, fields, drawing and flames, the login
# screens and their moves, the partner and appeal flows, the world list and
# the world switcher.
list(APPEND QUELLCLIENT_SOURCES
  titlescreen/game_world.cpp
  titlescreen/title_flames.cpp
  titlescreen/title_screen.cpp
  titlescreen/title_screen_account_appeal.cpp
  titlescreen/title_screen_dob.cpp
  titlescreen/title_screen_draw.cpp
  titlescreen/title_screen_fields.cpp
  titlescreen/title_screen_login.cpp
  titlescreen/title_screen_loop.cpp
  titlescreen/title_screen_moves.cpp
  titlescreen/title_screen_partner_flows.cpp
  titlescreen/title_screen_world_switch.cpp
  titlescreen/titlescreen_input_handler.cpp)
list(APPEND QUELLCLIENT_TESTS
  titlescreen/tests/game_world_test.cpp
  titlescreen/tests/title_flames_test.cpp
  titlescreen/tests/title_screen_draw_test.cpp
  titlescreen/tests/title_screen_input_test.cpp
  titlescreen/tests/title_screen_loop_test.cpp
  titlescreen/tests/title_screen_offset_test.cpp
  titlescreen/tests/title_screen_partner_flows_test.cpp
  titlescreen/tests/world_switcher_test.cpp)
# The flames regenerate a 32768-cell cooling map every time the title screen
# opens, which a fuzzed logout does for nearly every input: their loops stay
# out of the coverage feedback (they decode nothing, and their hooks
# would cost more than the messages under test), and they are optimised as in
# a release build. The sanitizers still run. Those options differ from the
# library's precompiled header, which clang then refuses: the file is
# compiled without it.
if(TVK_FUZZ)
  set_source_files_properties(titlescreen/title_flames.cpp PROPERTIES COMPILE_OPTIONS "-fno-sanitize=fuzzer-no-link;-O2"
    SKIP_PRECOMPILE_HEADERS ON)
endif()
