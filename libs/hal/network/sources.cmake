# Addresses, TCP client sockets and background host resolution.
list(APPEND HAL_SOURCES
  network/ip_address.cpp
  network/address_info.cpp
  network/client_socket.cpp
  network/host_resolution.cpp)
list(APPEND HAL_TESTS
  network/tests/ip_address_test.cpp
  network/tests/address_info_test.cpp
  network/tests/client_socket_test.cpp
  network/tests/host_resolution_test.cpp)
