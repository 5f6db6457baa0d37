#pragma once
// Test support for the animation fuzz targets: the three archives an
// animation is built from (bases, older frames, key-frame sets) as one
// archive set, with the ids the store serves them under. Made once per
// process; the set owns the settings it is given.
#include <cstdint>

#include "cask/store/cask_archive_settings.h"

namespace tvk::fuzz {

struct AnimationArchives {
    static constexpr uint32_t BASES = 1;
    static constexpr uint32_t FRAMES = 48;
    static constexpr uint32_t KEY_FRAMES = 56;

    AnimationArchives() {
        set.Add(bases);
        set.Add(frames);
        set.Add(keyFrames);
    }
    static CaskArchiveSettings& Make(uint32_t id) {
        return *new CaskArchiveSettings(id, &Priority::HIGH, 0, false, &EncodeType::NONE, false,
                                        CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    }

    CaskArchiveSettings& bases = Make(BASES);
    CaskArchiveSettings& frames = Make(FRAMES);
    CaskArchiveSettings& keyFrames = Make(KEY_FRAMES);
    CaskArchiveSetSettings set;
};

}  // namespace tvk::fuzz
