# What the machine is: CPU, processor counts, memory, system version.
list(APPEND HAL_SOURCES
  hardware/hardware_info.cpp
  hardware/system_report_parsing.cpp)
list(APPEND HAL_TESTS
  tests/hardware_info_test.cpp
  tests/hardware_report_parsing_test.cpp)
