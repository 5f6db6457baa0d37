# The client's camera: the follow camera, the cinematic camera the server
# drives and its timed moves.
list(APPEND QUELLCLIENT_SOURCES
  camera/cinema_camera_tween.cpp
  camera/client_camera.cpp
  camera/client_cinema_camera.cpp
  camera/client_follow_camera.cpp)
list(APPEND QUELLCLIENT_TESTS
  camera/tests/cinema_camera_test.cpp
  camera/tests/client_camera_test.cpp
  camera/tests/follow_camera_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_torvik3_clientbuild tvk_torvik3_clientbuild_ground)
