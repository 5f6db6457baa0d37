#include "game/marrow5/types/seq_type.h"

#include "core/assert.h"
#include "math/random/random.h"

namespace tvk::game {

std::vector<uint32_t> SeqType::ReadFrameIds(Packet& packet, uint32_t count) {
    std::vector<uint32_t> low(count);
    for (uint32_t& v : low) v = packet.g2();
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = (uint32_t(packet.g2()) << 16) | low[i];
    return ids;
}

template <class T>
bool SeqType::FrameEntry(std::vector<T>& table, uint32_t frame, T fill) {
    SeqTypeSounds& sounds = GetSeqSounds();
    if (table.empty()) table.assign(sounds.frameSounds.size(), fill);
    if (frame < table.size()) return true;
    LOG_WARN("SeqType: sequence %d sets a sound of frame %u of %u; dropped", m_id, frame, unsigned(table.size()));
    return false;
}

const DataStatus* SeqType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: {
            const uint16_t count = packet.g2();
            m_frameLengths.assign(count, 0);
            for (uint32_t& length : m_frameLengths) length = packet.g2();
            m_frames = ReadFrameIds(packet, count);
            break;
        }
        case 2: m_loops = packet.g2(); break;
        case 3: {
            const uint16_t count = packet.gSmart1or2();
            for (uint16_t i = 0; i < count && packet.Ok(); ++i) packet.gSmart1or2();
            break;
        }
        case 5: m_priority = packet.g1(); break;
        case 6: m_replaceHeldLeft = packet.g2(); break;
        case 7: m_replaceHeldRight = packet.g2(); break;
        case 8: m_maxLoops = packet.g1(); break;
        case 9: m_preanimMove = packet.g1(); break;
        case 10: m_postanimMove = packet.g1(); break;
        case 11: m_duplicateBehaviour = packet.g1(); break;
        case 12: m_secondaryFrames = ReadFrameIds(packet, packet.g1()); break;
        case 112: m_secondaryFrames = ReadFrameIds(packet, packet.g2()); break;
        case 13: {
            SeqTypeSounds& sounds = GetSeqSounds();
            const uint16_t frames = packet.g2();
            sounds.frameSounds.assign(frames, {});
            for (uint16_t f = 0; f < frames && packet.Ok(); ++f) {
                const uint8_t k = packet.g1();
                if (k == 0) continue;
                std::vector<uint32_t>& entries = sounds.frameSounds[f];
                entries.push_back(packet.g3());
                for (uint8_t i = 1; i < k && packet.Ok(); ++i) entries.push_back(packet.g2());
            }
            break;
        }
        case 14:
        case 15:
        case 16:
        case 18: break;
        case 19:
        case 119: {
            const uint32_t frame = opcode == 19 ? packet.g1() : packet.g2();
            const uint8_t volume = packet.g1();
            SeqTypeSounds& sounds = GetSeqSounds();
            if (packet.Ok() && FrameEntry<uint8_t>(sounds.volumes, frame, 255)) sounds.volumes[frame] = volume;
            break;
        }
        case 20:
        case 120: {
            const uint32_t frame = opcode == 20 ? packet.g1() : packet.g2();
            const uint16_t low = packet.g2();
            const uint16_t high = packet.g2();
            SeqTypeSounds& sounds = GetSeqSounds();
            if (packet.Ok() && FrameEntry<uint16_t>(sounds.minRates, frame, 256) &&
                FrameEntry<uint16_t>(sounds.maxRates, frame, 256)) {
                sounds.minRates[frame] = low;
                sounds.maxRates[frame] = high;
            }
            break;
        }
        case 22: GetSeqSounds().tertiaryVolumeFactor = packet.g1(); break;
        case 23: packet.g2(); break;
        case 24: {
            const uint16_t group = packet.g2();
            SeqGroupTypeList* groups =
                m_list != nullptr ? static_cast<SeqTypeList*>(m_list)->GetSeqGroupTypeList() : nullptr;
            if (groups != nullptr) m_seqGroup = groups->List(group);
            break;
        }
        case 25: m_keyFrameSetId = packet.g2(); break;
        case 26:
            m_rangeStart = packet.g2();
            m_rangeEnd = packet.g2();
            break;
        case 249: DecodeParams(packet); break;
        default: LOG_ERROR("Unrecognised .seq config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

void SeqType::PostDecode() {
    const int32_t merged = m_seqGroup && m_seqGroup->IsWalkMerge() ? 2 : 0;
    if (m_preanimMove == 4) m_preanimMove = merged;
    if (m_postanimMove == 3) m_postanimMove = merged;
    for (uint32_t length : m_frameLengths) m_rangeEnd += int32_t(length);
}

SeqTypeSounds& SeqType::GetSeqSounds() {
    if (!m_sounds) m_sounds = make_shared<SeqTypeSounds>();
    return *m_sounds;
}

const SeqTypeSounds& SeqType::GetSounds() const {
    static const SeqTypeSounds kNone;
    if (!TVK_VERIFY_MSG(HasSounds(), "HasSounds()")) return kNone;
    return *m_sounds;
}

uint8_t SeqType::GetVolume(int frame) const {
    const SeqTypeSounds& sounds = GetSounds();
    return frame >= 0 && frame < int(sounds.volumes.size()) ? sounds.volumes[size_t(frame)] : 255;
}

int32_t SeqType::GetTertiaryVolumeFactor() const { return GetSounds().tertiaryVolumeFactor; }

int32_t SeqType::GetRandomRateForSound(uint32_t frame) const {
    if (!m_sounds || frame >= m_sounds->minRates.size() || frame >= m_sounds->maxRates.size()) return 256;
    const int32_t low = m_sounds->minRates[frame];
    const int32_t high = m_sounds->maxRates[frame];
    return low + int32_t(float(high - low) * math::FRand(1.0f));
}

SeqType::AnimationBuild::~AnimationBuild() {
    for (std::future<void>& task : m_animationSampleTasks) {
        if (task.valid()) task.wait();
    }
}

const DataStatus* SeqType::GetAnimation(AssetBuilder& builder, AnimationBuildRequest& request, uint32_t modelKey,
                                        const shared_ptr<graphics::Model>& model) const {
    TVK_ASSERT_MSG(s_getAnimation != nullptr, "no asset builder has installed how sequences build animations");
    if (s_getAnimation == nullptr) return &DataStatus::MISSING;
    return s_getAnimation(*this, builder, request, modelKey, model);
}

SeqTypeList* SeqType::GetSeqTypeList() const {
    // A sequence is only ever decoded for the sequence list.
    return static_cast<SeqTypeList*>(GetList());
}

bool SeqType::CheckFramesets() const {
    if (m_frames.empty() && !IsKeyFramed()) return true;
    SeqTypeList* list = GetSeqTypeList();
    if (list == nullptr) return false;
    // A key-framed sequence plays its set alone, whatever frames it lists.
    if (IsKeyFramed()) return list->GetKeyFrameset(m_keyFrameSetId) != nullptr;
    bool loaded = true;
    for (uint32_t frame : m_frames) loaded = list->GetFrameset(int(frame >> 16)) != nullptr && loaded;
    return loaded;
}

namespace {
// What the list answers while it has no source caches.
const shared_ptr<graphics::AnimKeyFrameSet> g_noKeyFrameSet;
const shared_ptr<graphics::AnimFrameset> g_noFrameSet;
const shared_ptr<graphics::AnimationFrameMW5> g_noFrame;
}  // namespace

SeqTypeList::SourceCache* SeqTypeList::GetSourceCache() {
    if (m_sources == nullptr && s_makeSourceCache != nullptr) m_sources = s_makeSourceCache(m_provider);
    return m_sources.get();
}

const shared_ptr<graphics::AnimKeyFrameSet>& SeqTypeList::GetKeyFrameset(int id) {
    SourceCache* sources = GetSourceCache();
    return sources != nullptr ? sources->GetKeyFrameset(id) : g_noKeyFrameSet;
}

const shared_ptr<graphics::AnimFrameset>& SeqTypeList::GetFrameset(int id) {
    SourceCache* sources = GetSourceCache();
    return sources != nullptr ? sources->GetFrameset(id) : g_noFrameSet;
}

const shared_ptr<graphics::AnimationFrameMW5>& SeqTypeList::GetFrame(uint32_t frameId) {
    SourceCache* sources = GetSourceCache();
    return sources != nullptr ? sources->GetFrame(frameId) : g_noFrame;
}

void SeqTypeList::CacheReset() {
    BaseTemplateConfigTypeList<SeqType>::CacheReset();
    if (m_sources != nullptr) m_sources->Reset();
}

void SeqTypeList::CacheClean(unsigned int age) {
    BaseTemplateConfigTypeList<SeqType>::CacheClean(age);
    if (m_sources != nullptr) m_sources->Clean(age);
}

}  // namespace tvk::game
