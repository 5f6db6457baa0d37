// The texture record decoder on a record as the texture archive hands it
// over. A record with a bad layer count is reported on the error record and
// keeps no sprites; any decoded record has one to four.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"

using namespace tvk::quellmark;

TVK_FUZZ_TARGET(texture_record) {
    GamePacket packet(data, size);
    tvk::ErrorCapture errors(true);
    dash3d::Texture texture(packet, errors);
    const size_t layers = texture.m_spriteIds.size();
    FUZZ_CHECK(layers <= 4);
    if (errors.IsRaised()) FUZZ_CHECK(layers == 0);
    if (layers > 0) {
        FUZZ_CHECK(texture.m_layerColours.size() == layers);
        FUZZ_CHECK(texture.m_combineOps.size() == layers - 1);
    }
    texture.m_usedSinceAnim = true;
    texture.RunAnim(3);  // nothing built: only the offsets move
    FUZZ_CHECK(texture.m_animOffsetU >= 0 && texture.m_animOffsetU < 128);
    FUZZ_CHECK(texture.m_animOffsetV >= 0 && texture.m_animOffsetV < 128);
    return 0;
}
