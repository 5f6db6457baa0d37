# What the machine is: CPU, processor counts, memory, system version.
list(APPEND HAL_SOURCES
  hardware/hardware_info.cpp
  hardware/system_report_parsing.cpp)
list(APPEND HAL_TESTS
  hardware/tests/hardware_info_test.cpp
  hardware/tests/report_parsing_test.cpp)
