# HTTP requests over libcurl, the helpers for web-service replies and form
# bodies, and the promotional message fetched from a web endpoint.
list(APPEND HAL_SOURCES
  http/http_request.cpp
  http/http_headers.cpp
  http/json_response.cpp
  http/crm_data.cpp
  http/form_encoding.cpp
  http/url_origin.cpp)
list(APPEND HAL_TESTS
  tests/http_request_test.cpp
  tests/http_json_test.cpp
  tests/http_crm_data_test.cpp
  tests/http_url_origin_test.cpp)
list(APPEND HAL_DEPS tvk::curl tvk::jsoncpp)
