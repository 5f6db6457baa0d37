#pragma once
// Something in the scene that gives the version-7 engine a point light,
// placed relative to it; it may give none in a frame.
#include <cstdint>

#include "graphics/marrow7/lighting/point_light.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class PointLightSource {
public:
    virtual ~PointLightSource() = default;
    virtual shared_ptr<::tvk::graphics::PointLight> GetLight(int frame) = 0;
    // A source with an identity of its own names its lights by it rather
    // than by the type code it is submitted with.
    virtual bool GetUniqueID(uint64_t&) const { return false; }
};

}  // namespace tvk::quellmark::dash3d
