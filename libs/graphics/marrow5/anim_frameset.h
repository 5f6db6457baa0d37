#pragma once
// All frames of one frame group of the older frame archive, with the
// skeletons they name from the bases archive. Load is resumable: each call
// goes on from where the last one stopped (file list, frame records,
// skeletons) until the set is complete. Frames are indexed by file id; ids
// without a file, files that hold nothing and frames whose file or skeleton
// the store does not have stay null (the set completes without them).
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_archive_settings.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::graphics {

class AnimFrameset {
public:
    using Pool = MakeSharedPool<AnimFrameset, 256>;
    static const shared_ptr<AnimFrameset> NullAnimFrameset;

    AnimFrameset(uint32_t group, CaskResourceProvider& provider, const CaskArchiveSettings& basesArchive,
                 const CaskArchiveSettings& framesArchive);
    AnimFrameset(const AnimFrameset&) = delete;
    AnimFrameset& operator=(const AnimFrameset&) = delete;

    // One step of loading; true once the set is complete.
    bool Load();
    bool IsLoaded() const { return m_loaded; }
    int64_t GetLastUseTime() const { return m_lastUseTime; }
    uint32_t GetGroupID() const { return m_frameGroupID; }
    const Array<shared_ptr<AnimationFrameMW5>>& GetFrames() const { return m_frames; }

private:
    int64_t m_lastUseTime = 0;
    bool m_loaded = false;
    Array<shared_ptr<AnimationFrameMW5>> m_frames;
    uint32_t m_frameGroupID;
    CaskResourceProvider& m_provider;
    const CaskArchiveSettings& m_basesArchive;
    const CaskArchiveSettings& m_framesArchive;
    uint32_t m_highestFileID = 0;
    std::vector<uint32_t> m_fileIDs;
    std::vector<Packet> m_frameData;
    bool m_filesFetched = false;
    bool m_fileListKnown = false;
};

}  // namespace tvk::graphics
