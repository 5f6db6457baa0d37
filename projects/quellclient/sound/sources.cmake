# Sound and music: the final volumes, the song and jingle requests, the
# sound queue and the ambient sounds of locations.
list(APPEND QUELLCLIENT_SOURCES
  sound/bgsound.cpp
  sound/client_sound.cpp
  sound/sound_system.cpp)
list(APPEND QUELLCLIENT_TESTS
  sound/tests/bgsound_test.cpp)
