# ICMP echo round-trip measurement on background threads, and the desktop's
# fixed network connectivity answers.
list(APPEND HAL_SOURCES
  ping/icmp_echo.cpp
  ping/ping.cpp
  ping/connectivity.cpp)
list(APPEND HAL_TESTS
  ping/tests/ping_icmp_echo_test.cpp
  ping/tests/ping_ping_test.cpp)
