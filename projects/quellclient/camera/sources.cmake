# The client's camera state: the follow camera, the cinematic camera the
# server drives and its timed moves.
list(APPEND QUELLCLIENT_SOURCES
  camera/camera_state.cpp
  camera/camera_teleport.cpp
  camera/cinema_camera_tween.cpp
  camera/client_camera.cpp
  camera/follow_camera.cpp)
list(APPEND QUELLCLIENT_TESTS
  camera/tests/cinema_camera_test.cpp
  camera/tests/client_camera_test.cpp
  camera/tests/follow_camera_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild tvk_torvik3_clientbuild_ground)
