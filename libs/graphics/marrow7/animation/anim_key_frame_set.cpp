/*
 * Loads a key-frame set in repeatable steps: fetch the set's record, read the skeleton's id from
 * its header, fetch that skeleton, then parse the record against it. Load is meant to be called
 * again until the set is loaded or has failed, and a record that has arrived is held between calls
 * so that only the skeleton is still waited for. ParseRecord gathers the curves in locals and
 * moves them into the set at the end, so a rejected record changes nothing. The base pointer
 * doubles as the loaded flag, which is why it is stored last.
 */
#include "graphics/marrow7/animation/anim_key_frame_set.h"

#include "cask/store/cask_resource_provider.h"
#include "constants/constants.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::graphics {

const shared_ptr<AnimKeyFrameSet> AnimKeyFrameSet::NullAnimKeyFrameset;

// The provider and both archive settings are held by reference, so they must outlive the set.
AnimKeyFrameSet::AnimKeyFrameSet(uint32_t groupID, CaskResourceProvider& provider,
                                 const CaskArchiveSettings& baseArchive, const CaskArchiveSettings& keyFrameArchive)
    : m_groupID(groupID), m_provider(provider), m_baseArchive(baseArchive), m_keyFrameArchive(keyFrameArchive) {}

bool AnimKeyFrameSet::Load() {
    if (IsLoaded()) return true;
    if (m_failed) return false;
    m_lastLoadAttempt = int64_t(FrameTime::GetCurrentTimeMS());
    if (m_keyFrameData == nullptr) {
        const DataStatus* status = m_provider.FileReady(m_keyFrameArchive, m_groupID, 0, &Priority::HIGH, true);
        if (status == &DataStatus::MISSING) {
            // Not in the archive's index: asking again would wait forever.
            LOG_WARN("AnimKeyFrameSet: set %u is not in the store and is dropped", m_groupID);
            m_failed = true;
            return false;
        }
        if (status != &DataStatus::READY) return false;
        m_provider.GetFile(m_keyFrameData, m_keyFrameArchive, m_groupID, 0, &Priority::HIGH, true, false, false);
        if (m_keyFrameData == nullptr || m_keyFrameData->GetSize() == 0) {
            LOG_ERROR("AnimKeyFrameSet: No data received for set - groupID: %i", int(m_groupID));
            m_keyFrameData.reset();
            m_failed = true;
            return false;
        }
    }
    Packet& record = *m_keyFrameData;
    // An earlier call may already have read this header and stopped to wait for the skeleton, so
    // error and position are reset before it is read again.
    record.ClearError();
    record.SetPos(0);
    record.g1();
    const uint16_t skeletonID = record.g2();
    if (!record.Ok()) {
        LOG_WARN("AnimKeyFrameSet: record of set %u is cut short", m_groupID);
        m_keyFrameData.reset();
        m_failed = true;
        return false;
    }
    const DataStatus* skeletonStatus = m_provider.FileReady(m_baseArchive, skeletonID, 0, &Priority::HIGH, true);
    if (skeletonStatus == &DataStatus::MISSING) {
        LOG_WARN("AnimKeyFrameSet: set %u names skeleton %u, which is not in the store; dropped", m_groupID,
                 skeletonID);
        m_keyFrameData.reset();
        m_failed = true;
        return false;
    }
    if (skeletonStatus != &DataStatus::READY) return false;
    shared_ptr<Packet> skeletonRecord;
    m_provider.GetFile(skeletonRecord, m_baseArchive, skeletonID, 0, &Priority::HIGH, true, false, false);
    shared_ptr<AnimBase> base;
    if (skeletonRecord != nullptr) base = AnimBase::Pool::MakeShared(uint32_t(skeletonID), *skeletonRecord);
    if (base == nullptr || !base->IsLoaded() || !ParseRecord(record, base)) {
        LOG_WARN("AnimKeyFrameSet: set %u (skeleton %u) does not read and is dropped", m_groupID, skeletonID);
        m_failed = true;
    }
    // The raw record is released whether it parsed or not; the result then depends on whether
    // ParseRecord stored the base.
    m_keyFrameData.reset();
    return IsLoaded();
}

bool AnimKeyFrameSet::ParseRecord(Packet& record, const shared_ptr<AnimBase>& base) {
    record.ClearError();
    record.SetPos(0);
    record.g1();
    record.g2();
    const uint16_t start = record.g2();
    const uint16_t end = record.g2();
    const uint8_t bindID = record.g1();
    const uint16_t count = record.g2();
    AnimCurveGroups transformCurves(base->GetTransformCount());
    AnimCurveGroups jointCurves(size_t(base->GetNumJoints()));
    bool colour = false, transparency = false, billboards = false;
    const std::map<int16_t, int16_t>& moveMap = base->GetJointMoveMap();
    // A failed read ends the loop, so a count larger than the data does not run on; the check
    // after the loop then rejects the record.
    for (uint32_t e = 0; e < count && record.Ok(); ++e) {
        const uint8_t type = record.g1();
        colour |= type == AnimTypes::TARGET_COLOUR;
        transparency |= type == AnimTypes::TARGET_TRANSPARENCY;
        billboards |= type == AnimTypes::TARGET_BILLBOARD;
        const int16_t index = record.gSmart1or2s();
        if (type == AnimTypes::TARGET_JOINT) {
            const auto joint = moveMap.find(index);
            if (joint == moveMap.end()) {
                // A joint the skeleton does not have: its curve is read past.
                record.g1();
                // Parsing into a throwaway curve is what moves the packet on to the next entry.
                AnimCurve dropped;
                dropped.LoadFromPacket(record);
                continue;
            }
            // Checked for a negative value before the cast, which would turn it into a huge index.
            if (joint->second < 0 || size_t(joint->second) >= jointCurves.size()) return false;
            std::vector<AnimCurve>& curves = jointCurves[size_t(joint->second)];
            // Slots 0 to 2 are rotation, 3 to 5 translation and 6 to 8 scale, the order
            // GetJointPosesFromKeyFrameData reads them in. A joint without entries keeps an empty
            // list and takes its bind pose.
            if (curves.empty()) curves.resize(9);
            const int slot = AnimTypes::GetGroupIndex(record.g1());
            // A slot that already has keys means the record gives the same curve twice, which
            // rejects it. An earlier curve without keys does not count and is overwritten.
            if (slot < 0 || size_t(slot) >= curves.size() || curves[size_t(slot)].GetNumKeys() != 0) return false;
            if (curves[size_t(slot)].LoadFromPacket(record) < 0) return false;
            continue;
        }
        const int components = AnimTypes::GetComponentCount(type);
        if (components < 0 || index < 0 || size_t(index) >= transformCurves.size()) return false;
        std::vector<AnimCurve>& curves = transformCurves[size_t(index)];
        // The first entry for a transform fixes its number of slots; later entries for it must fit
        // that size.
        if (curves.empty()) curves.resize(size_t(components));
        const int slot = AnimTypes::GetGroupIndex(record.g1());
        // Tested before the range check below, which would reject the whole record; a colour curve
        // past the third slot is only read past.
        if (type == AnimTypes::TARGET_COLOUR && slot >= 3) {
            AnimCurve dropped;
            dropped.LoadFromPacket(record);
            continue;
        }
        if (slot < 0 || size_t(slot) >= curves.size() || curves[size_t(slot)].GetNumKeys() != 0) return false;
        if (curves[size_t(slot)].LoadFromPacket(record) < 0) return false;
    }
    if (!record.Ok()) return false;
    m_startFrame = start;
    m_endFrame = end;
    m_bindID = bindID;
    m_transformCurves = std::move(transformCurves);
    m_jointCurves = std::move(jointCurves);
    m_animatesColour = colour;
    m_animatesTransparency = transparency;
    m_animatesBillboards = billboards;
    m_base = base;
    return true;
}

}  // namespace tvk::graphics
