/*
 * Builds a frame set in two passes over one group of frame files. Load first peeks at every frame
 * and its base and gives up if one is absent; TryLoad then goes through the files again, decodes
 * each frame and publishes the array in one swap. A failure on the way returns before the swap, so
 * m_frames keeps what it held.
 */
#include "anim_frame_set.h"

#include <map>
#include <vector>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::dash3d {

namespace {

// The id is stored high byte first: bytes 1 and 2 give 258. -1 marks a file too short to hold one.
int BaseIdOf(const GamePacket& file) {
    if (file.GetSize() < 2) return -1;
    return (file.GetDataPtr()[0] << 8) | file.GetDataPtr()[1];
}

torvik3::CaskStatus PeekBase(torvik3::Cask& bases, int baseId, bool inGroupZero, torvik3::CaskPacketPtr& out) {
    return inGroupZero ? bases.PeekFile(out, 0, baseId) : bases.PeekFile(out, baseId, 0);
}

}  // namespace

shared_ptr<AnimFrameSet> AnimFrameSet::Load(torvik3::Cask& frames, torvik3::Cask& bases, int group,
                                            bool basesInGroupZero) {
    std::vector<int> files;
    if (frames.GetFileList(files, group) != torvik3::StatusReady()) return {};
    // Peek everything before failing, so every missing piece is asked for at once.
    bool all = true;
    for (int id : files) {
        torvik3::CaskPacketPtr file;
        if (frames.PeekFile(file, group, id) != torvik3::StatusReady() || !file) {
            // The base id is inside the frame file, so the base of a missing frame can be asked
            // for only by a later call.
            all = false;
            continue;
        }
        const int baseId = BaseIdOf(*file);
        torvik3::CaskPacketPtr base;
        if (baseId < 0 || PeekBase(bases, baseId, basesInGroupZero, base) != torvik3::StatusReady() || !base)
            all = false;
    }
    if (!all) return {};
    shared_ptr<AnimFrameSet> set = make_shared<AnimFrameSet>(Token{}, group);
    if (!set->TryLoad(frames, bases, basesInGroupZero)) return {};
    return set;
}

bool AnimFrameSet::TryLoad(torvik3::Cask& frames, torvik3::Cask& bases, bool basesInGroupZero) {
    const int limit = frames.GetFileIdLimit(m_group);
    if (limit < 0) {
        LOG_DEBUG("GetFileIdLimit returned -1");
        return false;
    }
    Array<AnimFrame> decoded{};
    // Sized by the id limit, not the number of files, so that GetFrame can index by id; ids
    // without a file stay empty frames.
    decoded = Array<AnimFrame>(uint64_t(limit));
    std::vector<int> files;
    const torvik3::CaskStatus status = frames.GetFileList(files, m_group);
    if (status != torvik3::StatusReady()) {
        LOG_DEBUG("data not ready yet. status: %u", status->id);
        return false;
    }
    std::map<int, shared_ptr<AnimBase>> baseCache;
    for (int id : files) {
        torvik3::CaskPacketPtr file;
        if (frames.GetFile(file, m_group, id) != torvik3::StatusReady() || !file) return false;
        const int baseId = BaseIdOf(*file);
        if (baseId < 0) return false;
        // A reference into the map: filling it below also caches the base, and later frames with
        // this id share the object.
        shared_ptr<AnimBase>& base = baseCache[baseId];
        if (!base) {
            torvik3::CaskPacketPtr baseFile;
            if (PeekBase(bases, baseId, basesInGroupZero, baseFile) != torvik3::StatusReady() || !baseFile)
                return false;
            GamePacket data(*baseFile);
            data.SetPos(0);
            base = make_shared<AnimBase>(baseId, data);
        }
        if (id < 0 || id >= limit) return false;
        // A damaged frame decodes to no transforms and does not fail the set.
        decoded[unsigned(id)] = AnimFrame(file, base);
    }
    m_frames.swap(decoded);
    return true;
}

// Changes the stored frame, so repeated calls compound: 3 / 2 applied twice takes 10 to 15, then
// to 22.
void AnimFrameSet::ResizePrecise(int frame, int numerator, int denominator) {
    if (frame >= 0 && unsigned(frame) < m_frames.size()) m_frames[unsigned(frame)].ResizePrecise(numerator, denominator);
}

}  // namespace tvk::quellmark::dash3d
