#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

// A level camera until the first frame sets its angles.
int32_t world::m_cameraSinX = 0;
int32_t world::m_cameraCosX = 65536;
int32_t world::m_cameraSinY = 0;
int32_t world::m_cameraCosY = 65536;

}  // namespace tvk::quellmark::dash3d
