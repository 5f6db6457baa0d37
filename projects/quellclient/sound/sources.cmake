# Sound and music: the final volumes, the song and jingle requests and the
# sound queue.
list(APPEND QUELLCLIENT_SOURCES
  sound/client_sound.cpp
  sound/sound_system.cpp)
