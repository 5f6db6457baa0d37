/*
 * Assembles the decoded frames of one group over repeated calls to Load, which returns false while
 * the store still has something pending. Progress is kept in members: the file list is worked out
 * once, then the frame records are taken in once. The skeleton ids are read out of those records,
 * so skeletons can be asked for only after the frames have arrived. When everything has settled,
 * the frames are decoded in a single go and the raw records dropped.
 */
#include "graphics/marrow5/anim_frameset.h"

#include <map>

#include "cask/store/cask_resource_provider.h"
#include "constants/constants.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::graphics {

const shared_ptr<AnimFrameset> AnimFrameset::NullAnimFrameset;

AnimFrameset::AnimFrameset(uint32_t group, CaskResourceProvider& provider, const CaskArchiveSettings& basesArchive,
                           const CaskArchiveSettings& framesArchive)
    : m_frameGroupID(group), m_provider(provider), m_basesArchive(basesArchive), m_framesArchive(framesArchive) {}

namespace {

// Loading waits on a file only while the store may still deliver it.
bool Settled(const DataStatus* status) { return status == &DataStatus::READY || status == &DataStatus::MISSING; }

}  // namespace

bool AnimFrameset::Load() {
    // Stamped ahead of the early return, so a call on a complete set still counts as a use.
    m_lastUseTime = int64_t(FrameTime::GetCurrentTimeMS());
    if (m_loaded) return true;
    if (!m_filesFetched) {
        if (!m_fileListKnown) {
            const CaskIndex* index = nullptr;
            const DataStatus* status = m_provider.GetIndex(&index, m_framesArchive);
            if (status != &DataStatus::READY || index == nullptr) return false;
            if (index->IsFileListContiguous(m_frameGroupID)) {
                // The limit is exclusive here: 4 gives file ids 0 to 3.
                const uint32_t limit = index->GetMaximumFileID(m_frameGroupID);
                for (uint32_t f = 0; f < limit; ++f) m_fileIDs.push_back(f);
            } else {
                index->GetFileList(m_fileIDs, m_frameGroupID);
            }
            if (m_fileIDs.empty()) LOG_WARN("AnimFrameset: Unable to find frame files for group: %u", m_frameGroupID);
            m_frameData.resize(m_fileIDs.size());
            m_fileListKnown = true;
        }
        // A file the store cannot have is settled too: its frame stays null.
        bool allReady = true;
        for (uint32_t file : m_fileIDs) {
            // Accumulated rather than returned on the first pending file, so every file is asked
            // for on each call.
            allReady &= Settled(m_provider.FileReady(m_framesArchive, m_frameGroupID, file, &Priority::HIGH, true));
        }
        if (!allReady) return false;
        for (size_t i = 0; i < m_fileIDs.size(); ++i) {
            shared_ptr<Packet> file;
            m_provider.GetFile(file, m_framesArchive, m_frameGroupID, m_fileIDs[i], &Priority::HIGH, true, false, false);
            if (file != nullptr) m_frameData[i] = *file;
            if (m_frameData[i].GetSize() == 0) {
                // Reported and left null: there is nothing to decode.
                LOG_ERROR("AnimFrameset: No data received for frame, group: %i frame: %i", int(m_frameGroupID),
                          int(m_fileIDs[i]));
            }
            if (m_fileIDs[i] > m_highestFileID) m_highestFileID = m_fileIDs[i];
        }
        m_filesFetched = true;
    }
    bool skeletonsReady = true;
    for (Packet& record : m_frameData) {
        if (record.GetSize() < 3) continue;
        // Bytes 1 and 2 of a frame record hold the skeleton id, high byte first: 0x01, 0x2C is
        // 300.
        const uint32_t skeleton = (uint32_t(record.GetDataPtr()[1]) << 8) | record.GetDataPtr()[2];
        skeletonsReady &= Settled(m_provider.FileReady(m_basesArchive, skeleton, 0, &Priority::HIGH, true));
    }
    if (!skeletonsReady) return false;

    // Sized by the highest id, not by the number of files: ids 0, 5 and 9 give 10 entries, seven
    // of them null.
    m_frames = Array<shared_ptr<AnimationFrameMW5>>(uint64_t(m_highestFileID) + 1);
    // Frames naming the same skeleton share one AnimBase. A missing skeleton is entered as null,
    // so it is fetched and logged once, not for each frame.
    std::map<uint32_t, shared_ptr<AnimBase>> skeletons;
    for (size_t i = 0; i < m_frameData.size(); ++i) {
        Packet& record = m_frameData[i];
        if (record.GetSize() == 0) continue;
        if (record.GetSize() < 3) {
            LOG_WARN("AnimFrameset: frame %u of group %u is cut short", m_fileIDs[i], m_frameGroupID);
            continue;
        }
        const uint32_t id = (uint32_t(record.GetDataPtr()[1]) << 8) | record.GetDataPtr()[2];
        auto found = skeletons.find(id);
        if (found == skeletons.end()) {
            shared_ptr<Packet> file;
            m_provider.GetFile(file, m_basesArchive, id, 0, &Priority::HIGH, true, false, false);
            shared_ptr<AnimBase> base;
            if (file != nullptr) {
                base = AnimBase::Pool::MakeShared(id, *file);
            } else {
                LOG_WARN("AnimFrameset: skeleton %u of group %u is missing; its frames stay empty", id,
                         m_frameGroupID);
            }
            found = skeletons.emplace(id, base).first;
        }
        if (found->second == nullptr || !found->second->IsLoaded()) continue;
        // A record that fails to decode still gives an object here, one without transforms; null
        // is kept for the cases skipped above.
        m_frames[m_fileIDs[i]] = AnimationFrameMW5::Pool::MakeShared(found->second, record);
    }
    m_fileIDs = {};
    m_frameData = {};
    m_loaded = true;
    return true;
}

}  // namespace tvk::graphics
