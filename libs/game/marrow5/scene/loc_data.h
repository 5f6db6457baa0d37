#pragma once
// Where one location stands on its tile: its shape, its quarter turns and a
// fine rotation, translation and scale on top of them (the identity for
// most locations).
#include "constants/rotation90.h"
#include "game/marrow5/types/loc_shapes.h"
#include "math/matrix/rot_trans_scale.h"

namespace tvk::game {

struct LocData {
    LocData() = default;
    LocData(LocShape shape, Rotation90 rotation, const math::RotTransScale& transform)
        : shape(shape), rotation(rotation), transform(transform) {}

    LocShape GetShape() const { return shape; }
    Rotation90 GetRot() const { return rotation; }
    const math::RotTransScale& GetTransform() const { return transform; }

    LocShape shape = LocShape::WALL_STRAIGHT;
    Rotation90 rotation = Rotation90::NONE;
    math::RotTransScale transform;
};

}  // namespace tvk::game
