# The secure random source: the system's random device and per-thread ISAAC
# generators.
list(APPEND HAL_SOURCES
  securerandom/secure_random.cpp
  securerandom/unix/secure_random_unix.cpp)
list(APPEND HAL_TESTS
  securerandom/tests/secure_random_test.cpp)
list(APPEND HAL_DEPS tvk_encryption)
