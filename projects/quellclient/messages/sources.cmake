# Server messages applied by type: the dispatcher and its support
# operations, and the connection, service, market, social, chat, world
# effect, variable, camera, sound and interface messages.
list(APPEND QUELLCLIENT_SOURCES
  messages/camera_messages.cpp
  messages/chat_messages.cpp
  messages/entity_update_messages.cpp
  messages/connection_messages.cpp
  messages/interface_messages.cpp
  messages/npc_extended_info.cpp
  messages/rebuild_messages.cpp
  messages/market_messages.cpp
  messages/server_message_dispatch.cpp
  messages/service_messages.cpp
  messages/social_messages.cpp
  messages/sound_messages.cpp
  messages/variable_messages.cpp
  messages/world_effect_decode.cpp
  messages/world_effect_messages.cpp
  messages/zone_messages.cpp)
list(APPEND QUELLCLIENT_TESTS
  messages/tests/camera_messages_test.cpp
  messages/tests/chat_messages_test.cpp
  messages/tests/clan_messages_test.cpp
  messages/tests/client_message_support_test.cpp
  messages/tests/interface_messages_test.cpp
  messages/tests/server_message_dispatch_test.cpp
  messages/tests/service_messages_test.cpp
  messages/tests/sound_messages_test.cpp
  messages/tests/variable_messages_test.cpp
  messages/tests/world_effect_messages_test.cpp
  messages/tests/zone_messages_test.cpp)
list(APPEND QUELLCLIENT_DEPS tvk_vd2lib_util)
