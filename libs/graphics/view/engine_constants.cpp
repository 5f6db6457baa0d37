/*
 * Builds the values once for every user of the header. The names hold hashed text, so a lookup
 * needs the same spelling, prefix included where there is one.
 */
#include "graphics/view/engine_constants.h"

#include "math/matrix/matrix33.h"

namespace tvk::graphics {

// Only the third diagonal entry is negative, so (2, 3, 5) becomes (2, 3, -5).
const math::Matrix44 MAYA_ANIM_INVERT_MATRIX(math::Matrix33T<float>(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f),
                                             math::Vector3(0.0f, 0.0f, 0.0f));
const math::Vector3 WORLD_ORTHOGONAL(-1.5707964f, -1.5707964f, 0.0f);

const HashedString32 VIEWRT_LUMINANCE_ADAPTED("LUMINANCE_ADAPTED");
const HashedString32 VIEWRT_LUMINANCE_ADAPTED_PREVIOUS("LUMINANCE_ADAPTED_PREVIOUS");
const HashedString32 VIEWRT_LUMINANCE_AVERAGE("VIEWRT_LUMINANCE_AVERAGE");

}  // namespace tvk::graphics
