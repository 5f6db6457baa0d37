// The exact-tile route destination, the ambient volume and the sound
// effects.
#include <cmath>

#include "core/assert.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

movement::ExactTileDestination Client::CreateExactTileDestination(int32_t x, int32_t z) {
    m_exactTileDestination = movement::ExactTileDestination(x, z, 1, 1);
    return m_exactTileDestination;
}


}  // namespace tvk::quellmark
