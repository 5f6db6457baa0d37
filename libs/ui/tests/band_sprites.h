#pragma once
// For tests that draw sprites: a runtime sprite of stacked square bands, one
// colour each (0xRRGGBBAA) — one band a visual state for the four-state
// sliced sprites, or one band for a plain background — handed to a
// sprite's data under the given id. The reference is returned so the test
// keeps it alive while it draws.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "ui/components/sprite_data.h"

namespace tvk::ui::test {

inline shared_ptr<graphics::SpriteAtlasReference> GiveBandSprite(graphics::MW7Core& core, SpriteData& sprite,
                                                                 int32_t id, const std::vector<uint32_t>& bands,
                                                                 int32_t side = 8) {
    std::vector<uint8_t> pixels;
    for (uint32_t rgba : bands)
        for (int32_t i = 0; i < side * side; ++i)
            pixels.insert(pixels.end(), {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)});
    const int32_t margins[4] = {0, 0, 0, 0};
    shared_ptr<graphics::SpriteAtlasReference> reference = core.GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
        pixels.data(), side, side * int32_t(bands.size()), 1, margins, graphics::SpriteAtlasManager::NullSpriteAtlas);
    if (reference && reference->IsReady()) {
        sprite.SetSpriteID(id);
        sprite.SetSpriteAtlasReference(reference->GetSpriteHash(), reference);
    }
    return reference;
}

}  // namespace tvk::ui::test
