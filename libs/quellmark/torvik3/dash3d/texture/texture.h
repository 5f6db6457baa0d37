#pragma once
// One texture: its record (up to four layer sprites with tints, an average
// colour, a solid flag and a scroll animation) and, while built, its square
// pixels. Records come from the texture archive and are never trusted: a bad
// layer count or a cut record leaves a texture that never builds.
#include <cstdint>

#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "tvl/containers/array.h"
#include "tvl/containers/shared_ptr_list.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::dash3d {

class Texture : public Linkable<Texture> {
public:
    Texture(GamePacket& packet, ErrorCapture& errors);
    ~Texture() override = default;

    // Builds m_pixels from the layer sprites; false when a sprite is not
    // available yet (nothing changes) or the texture cannot be built.
    bool Construct(double gamma, int size, torvik3::Cask& spriteArchive, ErrorCapture& errors);
    void Deconstruct() { m_pixels = shared_ptr<TexturePixels>(); }
    // One scroll step of cycles x speed texels.
    void RunAnim(int cycles);

    int32_t m_averageColour = 0;
    bool m_solid = false;
    Array<int32_t> m_spriteIds;
    Array<int32_t> m_combineOps;
    Array<int32_t> m_combineArgs;
    Array<uint32_t> m_layerColours;
    int32_t m_animDirection = 0;
    int32_t m_animSpeed = 0;
    int32_t m_animOffsetU = 0;
    int32_t m_animOffsetV = 0;
    shared_ptr<TexturePixels> m_pixels;
    bool m_usedSinceAnim = false;

    // Scratch of the scroll steps, exchanged with the scrolled pixels.
    static shared_ptr<TexturePixels> m_tempData;

private:
    int32_t m_size = 0;  // edge of the built pixels
};

}  // namespace tvk::quellmark::dash3d
