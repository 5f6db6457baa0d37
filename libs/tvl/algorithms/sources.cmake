# Algorithms over sorted containers.
list(APPEND TVL_TESTS
  algorithms/tests/count_map_overlap_test.cpp)
