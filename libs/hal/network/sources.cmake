# Addresses, TCP client sockets and background host resolution.
list(APPEND HAL_SOURCES
  network/ip_address.cpp
  network/address_info.cpp
  network/client_socket.cpp
  network/host_resolution.cpp)
list(APPEND HAL_TESTS
  tests/network_ip_address_test.cpp
  tests/network_address_info_test.cpp
  tests/network_client_socket_test.cpp
  tests/network_host_resolution_test.cpp)
