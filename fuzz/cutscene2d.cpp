// The 2-D cutscene record as the config provider hands it over. Whatever it
// holds, a decoded cutscene has a design size to fit, keys in time order and
// opacities a sprite can be drawn with, and sampling stays within its keys.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/config/iftype/cutscenes/cutscene_2d.h"

TVK_FUZZ_TARGET(cutscene2d) {
    tvk::Packet packet(data, size);
    tvk::game::Cutscene2D cutscene;
    if (!cutscene.LoadFromPacket(packet)) return 0;
    FUZZ_CHECK(cutscene.GetWidth() > 0 && cutscene.GetHeight() > 0);
    for (const tvk::game::Cutscene2D::Scene& scene : cutscene.GetScenes()) {
        for (const tvk::game::Cutscene2DImageElement& image : scene.GetImageElements()) {
            const auto& keys = image.opacity.GetKeys();
            for (size_t i = 0; i < keys.size(); ++i) {
                FUZZ_CHECK(keys[i].value >= 0.0f && keys[i].value <= 1.0f);
                if (i > 0) FUZZ_CHECK(keys[i].time >= keys[i - 1].time);
            }
            if (keys.empty()) continue;  // an element left default after a failed one
            for (float t : {keys.front().time - 1.0f, keys.front().time, keys.back().time, keys.back().time + 1.0f}) {
                const float opacity = image.opacity.Eval(t);
                FUZZ_CHECK(opacity >= 0.0f && opacity <= 1.0f);
            }
        }
    }
    const auto fitted = cutscene.CalculateCutsceneRescaling(tvk::math::Rect<int>(0, 0, 1280, 720));
    FUZZ_CHECK(fitted.second.width <= 1280 && fitted.second.height <= 720);
    (void)cutscene.GetDurationSec();
    return 0;
}
