# The public halves of a deployment's RSA keys, compiled into the client:
# each modulus must be the one whose private key the deployment's servers
# hold. By default the client is built for the test world, whose pairs are in
# tools/testworld/keys (written by `cachegen --keys`); a deployment sets its
# own with -DTVK_KEY_<NAME>_E=... -DTVK_KEY_<NAME>_N=... (names LOGIN, CASK,
# PROTOCOLHASH, ACCOUNTAPPEAL; hexadecimal, the account appeal's decimal).
set(TVK_TEST_DEPLOYMENT_KEYS ${PROJECT_SOURCE_DIR}/tools/testworld/keys/test_deployment_keys.json)
file(READ ${TVK_TEST_DEPLOYMENT_KEYS} _tvk_keys_json)
foreach(_key login cask protocolHash accountAppeal)
  string(TOUPPER ${_key} _upper)
  string(JSON _e GET "${_tvk_keys_json}" ${_key} e)
  string(JSON _n GET "${_tvk_keys_json}" ${_key} n)
  set(TVK_KEY_${_upper}_E "${_e}" CACHE STRING "Public exponent of the deployment's ${_key} key")
  set(TVK_KEY_${_upper}_N "${_n}" CACHE STRING "Modulus of the deployment's ${_key} key")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/deployment_keys.h.in ${PROJECT_BINARY_DIR}/generated/deployment_keys.h @ONLY)
set(TVK_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
