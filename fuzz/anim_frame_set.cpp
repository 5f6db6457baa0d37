// A group of the frames archive with its bases, from any bytes: up to eight
// frame files and up to four base groups, each a block of the input, stored
// as the classic store holds them. Loading either gives a set whose frames
// each stay within their base, or nothing.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

using tvk::quellmark::graphics::test::NamedGroup;
using tvk::quellmark::graphics::test::SpriteArchive;

TVK_FUZZ_TARGET(anim_frame_set) {
    static const bool tables = (tvk::quellmark::dash3d::Pix3D::InitTables(), true);
    (void)tables;
    tvk::fuzz::FuzzInput in(data, size);
    const bool basesInGroupZero = in.Byte() & 1;
    NamedGroup frames{"frames", {}};
    const uint32_t frameCount = 1 + in.Choice(8);
    for (uint32_t f = 0; f < frameCount; ++f) {
        const std::string_view b = in.Block();
        frames.files.push_back({"f" + std::to_string(f), tvk::cachegen::Bytes(b.begin(), b.end())});
    }
    std::vector<NamedGroup> bases;
    const uint32_t baseCount = 1 + in.Choice(4);
    for (uint32_t g = 0; g < baseCount; ++g) {
        NamedGroup group{"b" + std::to_string(g), {}};
        // In group 0 every base is a file of its own.
        const uint32_t files = basesInGroupZero && g == 0 ? 1 + in.Choice(4) : 1;
        for (uint32_t f = 0; f < files; ++f) {
            const std::string_view b = in.Block();
            group.files.push_back({"", tvk::cachegen::Bytes(b.begin(), b.end())});
        }
        bases.push_back(std::move(group));
    }
    SpriteArchive frameArchive(11, {frames});
    SpriteArchive baseArchive(12, bases);
    if (!frameArchive.ok || !baseArchive.ok) return 0;
    const tvk::shared_ptr<tvk::quellmark::dash3d::AnimFrameSet> set = tvk::quellmark::dash3d::AnimFrameSet::Load(
        *frameArchive.archive, *baseArchive.archive, 0, basesInGroupZero);
    if (!set) return 0;
    FUZZ_CHECK(set->GetNumFrames() >= 0);
    for (int f = -1; f <= set->GetNumFrames(); ++f) {
        (void)set->GetAnimateTransparencies(f);
        if (f >= 0 && f < set->GetNumFrames()) set->ResizePrecise(f, 3, 2);
    }
    return 0;
}
