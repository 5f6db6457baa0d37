# Connection telemetry and the endpoint addresses it reports to.
list(APPEND QUELLCLIENT_SOURCES
  telemetry/connection_telemetry.cpp
  telemetry/endpoint_url_provider.cpp)
list(APPEND QUELLCLIENT_TESTS
  telemetry/tests/connection_telemetry_test.cpp)
