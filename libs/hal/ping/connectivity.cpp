/*
 * Turns a reported connection change into a fatal error that names the state.
 */
#include "hal/ping/connectivity.h"

#include "core/assert.h"

namespace tvk::network {

void Connectivity::UpdateInternetConnectionState(int state) {
    TVK_FATAL("Connectivity::UpdateInternetConnectionState(%d) is not supported on this platform", state);
}

}  // namespace tvk::network
