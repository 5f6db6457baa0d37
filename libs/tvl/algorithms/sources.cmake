# Algorithms over sorted containers.
list(APPEND TVL_TESTS
  tests/algorithms_count_map_overlap_test.cpp)
