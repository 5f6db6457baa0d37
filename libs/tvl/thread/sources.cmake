# Thread meeting points shared by the containers and the renderers.
list(APPEND TVL_TESTS
  tests/thread_barrier_test.cpp)
