list(APPEND HAL_SOURCES
  task/task.cpp
  task/task_runner.cpp)
list(APPEND HAL_TESTS
  task/tests/task_runner_test.cpp)
list(APPEND HAL_DEPS tvk_heap tvk_bytepacking)
