# The remembered authenticator pass codes.
list(APPEND QUELLCLIENT_SOURCES
  passcodes/totp_pass_codes.cpp)
list(APPEND QUELLCLIENT_TESTS
  passcodes/tests/totp_pass_codes_test.cpp)
