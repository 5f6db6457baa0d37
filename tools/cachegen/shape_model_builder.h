#pragma once
// Models made of primitive shapes, for fixtures that need something to look
// at: boxes, cylinders and cones (a cylinder whose top ring is a point),
// each of one colour given as 24-bit RGB and packed into the model's HSL
// form, so the client lights them as any stored model. One face of a part
// may carry a texture id instead of its colour. y grows downwards, as in
// every stored model; faces are wound so that they face outwards.
#include <cstdint>
#include <vector>

#include "cachegen/engine_model_encoder.h"
#include "cachegen/model_encoder.h"

namespace tvk::cachegen {

struct ShapePart {
    enum class Kind : uint8_t { BOX, CYLINDER, CONE };
    Kind kind = Kind::BOX;
    // Box: the corners (x0, y0, z0) and (x1, y1, z1), y0 the top.
    // Cylinder and cone: the axis at (x, z) from the top y0 to the bottom
    // y1, a ring of `sides` corners at radius (the cone's at the bottom).
    int x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    int x = 0, z = 0, radius = 0, sides = 8;
    uint32_t rgb = 0;
    // The part's top face (a box's first top triangle, a cylinder's or
    // cone's first side face) drawn with this texture; -1 none.
    int texture = -1;
    // The label of the part's corners, for label animation; 0 none.
    int label = 0;
};

// The packed HSL colour (6 bits of hue, 3 of saturation, 7 of lightness)
// nearest to a 24-bit RGB colour.
uint16_t PackedHsl(uint32_t rgb);

// The parts as one model; textured models use the layout with a texture
// section.
ModelRecord BuildShapeModel(const std::vector<ShapePart>& parts);
ModelLayout ShapeModelLayout(const ModelRecord& model);

// The parts as one coloured batch of the newer engine's model record: each
// face with three corners of its own carrying the face's normal, so every
// side is lit flat. The engine's records have y growing upwards: the parts
// are mirrored in y (y0 stays the top) and their faces wound again to face
// outwards. Textures and labels are not carried over.
EngineBatchRecord BuildEngineShapeBatch(const std::vector<ShapePart>& parts);

// A wooden crate with a lid a shade lighter, 72 wide and 80 high with its
// foot at y = 0: a small item model that fills an inventory icon.
std::vector<ShapePart> CrateShape();

}  // namespace tvk::cachegen
