# The chat history with its duplicate filter and the typed chat line's
# message for the server.
list(APPEND QUELLCLIENT_SOURCES
  chat/chat_helper.cpp
  chat/chat_history.cpp)
list(APPEND QUELLCLIENT_TESTS
  chat/tests/chat_helper_test.cpp
  chat/tests/chat_history_test.cpp)
