# Thread meeting points shared by the containers and the renderers.
list(APPEND TVL_TESTS
  thread/tests/barrier_test.cpp)
