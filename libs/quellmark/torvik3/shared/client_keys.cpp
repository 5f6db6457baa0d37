/*
 * Builds both key numbers from hexadecimal text that the deployment header supplies.
 */
#include "quellmark/torvik3/shared/client_keys.h"

#include "deployment_keys.h"

namespace tvk::quellmark {

const math::BigInteger ClientKeys::login_rsae(TVK_KEY_LOGIN_E, 16);
const math::BigInteger ClientKeys::login_rsan(TVK_KEY_LOGIN_N, 16);

}  // namespace tvk::quellmark
