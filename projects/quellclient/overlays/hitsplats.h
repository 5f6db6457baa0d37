#pragma once
// The hitsplats of a player or NPC: each of its four hitmark slots that is
// showing at the cycle is laid out from its type (icon, a left piece, the
// middle piece repeated under the value's text, a right piece, then the same
// for an optional secondary type) around the entity's middle anchor, slot
// by slot at its own origin, drifting and fading over the type's display
// time. Slots whose type is gone or resolves to nothing are freed. Drawn
// last over the entity; logic thread, during the redraw.
#include <cstdint>

#include "quellclient/overlays/overlay_pos.h"

namespace tvk::quellmark {

class ClientEntity;
namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}

// Where slot i's splat is centred, relative to the middle anchor.
struct HitsplatSlotOrigin {
    int32_t dx, dy;
};
inline constexpr HitsplatSlotOrigin kHitsplatSlotOrigins[4] = {{0, 0}, {0, -20}, {-15, -10}, {15, -10}};

// Clips the canvas to the view (vx, vy, vw, vh) and leaves it so. The
// default font serves types without a font of their own (may be null: such
// texts then measure and draw nothing).
void GdmEntityOverlayHitsplats(graphics::Pix2D& canvas, ClientEntity& entity, const OverlayPos& positions, int32_t vx,
                               int32_t vy, int32_t vw, int32_t vh, int32_t cycle,
                               const jstring::PixfontGeneric* defaultFont);

}  // namespace tvk::quellmark
