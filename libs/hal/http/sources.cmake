# HTTP requests over libcurl and the helpers for web-service replies.
list(APPEND HAL_SOURCES
  http/http_request.cpp
  http/http_headers.cpp
  http/json_response.cpp)
list(APPEND HAL_TESTS
  tests/http_request_test.cpp
  tests/http_json_test.cpp)
list(APPEND HAL_DEPS tvk::curl tvk::jsoncpp)
