# HTTP requests over libcurl, the helpers for web-service replies and form
# bodies, and the promotional message fetched from a web endpoint.
list(APPEND HAL_SOURCES
  http/curl_library.cpp
  http/http_request.cpp
  http/http_headers.cpp
  http/json_response.cpp
  http/crm_data.cpp
  http/form_encoding.cpp
  http/url_origin.cpp)
list(APPEND HAL_TESTS
  http/tests/http_request_test.cpp
  http/tests/json_test.cpp
  http/tests/crm_data_test.cpp
  http/tests/url_origin_test.cpp)
list(APPEND HAL_DEPS tvk::jsoncpp)
# libcurl is opened at the first request (curl_library.h): its headers are
# used (libs/hal/CMakeLists.txt), the program is not linked with it.
list(APPEND HAL_DEPS ${CMAKE_DL_LIBS})
