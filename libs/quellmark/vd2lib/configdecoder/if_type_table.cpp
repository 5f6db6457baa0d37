// The table of loaded interface groups: groups are decoded from the
// interface archive the first time one of their components is asked for.
#include <algorithm>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::vd2lib {

namespace {
constexpr uint8_t NEW_FORMAT_MARKER = 255;
}

// Getters return references, so the empty result has to be an object that outlives the call.
const IfType::Ptr NULL_IFTYPE;

torvik3::Cask* IfType::m_pInterfaces = nullptr;
torvik3::Cask* IfType::m_pModels = nullptr;
torvik3::Cask* IfType::m_pSprites = nullptr;
torvik3::Cask* IfType::m_pFontMetrics = nullptr;
std::vector<IfType::Group> IfType::m_list;
std::vector<bool> IfType::m_open;

// Must run before lookups, since it sizes the table that ids are checked against. The table only
// grows, so calling it again keeps groups that are already loaded.
void IfType::Init(torvik3::Cask* interfaces, torvik3::Cask* models, torvik3::Cask* sprites,
                  torvik3::Cask* fontMetrics) {
    m_pInterfaces = interfaces;
    m_pModels = models;
    m_pSprites = sprites;
    m_pFontMetrics = fontMetrics;
    const size_t groups = interfaces ? static_cast<size_t>(interfaces->GetGroupIdLimit()) : 0;
    if (m_list.size() < groups) m_list.resize(groups);
    if (m_open.size() < groups) m_open.resize(groups, false);
}

bool IfType::IsOpen(int32_t group) {
    return group >= 0 && static_cast<size_t>(group) < m_open.size() && m_open[static_cast<size_t>(group)];
}

// The high 16 bits are the group and the low 16 the component: 0x00120003 is group 18, component
// 3. An empty group has no known size yet, so its component index passes unchecked and callers
// must compare it again.
bool IfType::CheckedId(int32_t combinedId, const char* caller, int32_t& group, int32_t& index) {
    group = combinedId >> 16;
    index = combinedId & 0xFFFF;
    if (combinedId < 0 || static_cast<size_t>(group) >= m_list.size()) {
        LOG_ERROR("invalid group in combinedId passed to IfType::%s: %08X (max %d)", caller,
                  static_cast<uint32_t>(combinedId), static_cast<int>(m_list.size()));
        return false;
    }
    const Group& slots = m_list[static_cast<size_t>(group)];
    if (!slots.empty() && static_cast<size_t>(index) >= slots.size()) {
        LOG_ERROR("invalid component in combinedId passed to IfType::%s: %08X (max %d)", caller,
                  static_cast<uint32_t>(combinedId), static_cast<int>(slots.size()));
        return false;
    }
    return true;
}

// Loads the group on first use. The result refers to a slot inside the table, so it must not be
// kept across CloseInterface; copy the pointer instead.
const IfType::Ptr& IfType::Get(int32_t combinedId) {
    int32_t group = 0;
    int32_t index = 0;
    if (!CheckedId(combinedId, "Get", group, index)) return NULL_IFTYPE;
    const Group& slots = m_list[static_cast<size_t>(group)];
    if (static_cast<size_t>(index) < slots.size() && slots[static_cast<size_t>(index)])
        return slots[static_cast<size_t>(index)];
    if (!OpenInterface(group)) return NULL_IFTYPE;
    // Now that the group is loaded its size is known.
    if (!CheckedId(combinedId, "Get", group, index) || static_cast<size_t>(index) >= slots.size()) return NULL_IFTYPE;
    return slots[static_cast<size_t>(index)];
}

// A negative child index asks for the component itself.
const IfType::Ptr& IfType::Get(int32_t combinedId, int32_t childIndex) {
    const Ptr& component = Get(combinedId);
    if (childIndex < 0) return component;
    return component ? component->GetCC(childIndex) : NULL_IFTYPE;
}

// Does not start a load: a group that is not open gives null.
const IfType::Ptr& IfType::GetServer(int32_t combinedId) {
    int32_t group = 0;
    int32_t index = 0;
    if (!CheckedId(combinedId, "GetServer", group, index) || !IsOpen(group)) return NULL_IFTYPE;
    const Group& slots = m_list[static_cast<size_t>(group)];
    return static_cast<size_t>(index) < slots.size() ? slots[static_cast<size_t>(index)] : NULL_IFTYPE;
}

// False means that the group is not available now, and the call can be repeated. A file that
// cannot be fetched leaves its slot null, so an open group may have gaps.
bool IfType::OpenInterface(int32_t group) {
    if (group < 0 || static_cast<size_t>(group) >= m_list.size() || !m_pInterfaces) return false;
    if (m_open[static_cast<size_t>(group)]) return true;
    if (m_pInterfaces->RequestGroupDownload(group) != torvik3::StatusReady()) return false;
    const int files = m_pInterfaces->GetFileIdLimit(group);
    Group& slots = m_list[static_cast<size_t>(group)];
    if (files > 0) {
        if (slots.size() < static_cast<size_t>(files)) slots.resize(static_cast<size_t>(files));
        for (int i = 0; i < files; ++i) {
            // A component already in its slot is kept, together with any state it has gained.
            if (slots[static_cast<size_t>(i)]) continue;
            torvik3::CaskPacketPtr packet;
            if (m_pInterfaces->GetFile(packet, group, i) != torvik3::StatusReady() || !packet) continue;
            auto component = std::make_shared<IfType>((group << 16) | i);
            // Only peeks at the first byte, so the decoder still reads the record from its start.
            // The size test keeps an empty packet from being read.
            const bool newFormat = packet->GetPos() < packet->GetSize() &&
                                   packet->GetDataPtr()[packet->GetPos()] == NEW_FORMAT_MARKER;
            // A record that does not decode keeps what it read: the format
            // has no way to say which fields are wrong.
            if (newFormat)
                component->Decode3(*packet);
            else
                component->Decode(*packet);
            slots[static_cast<size_t>(i)] = std::move(component);
        }
    }
    m_open[static_cast<size_t>(group)] = true;
    return true;
}

void IfType::CloseInterface(int32_t group) {
    if (!IsOpen(group)) return;
    if (m_pInterfaces) m_pInterfaces->DiscardFiles(group);
    // Swapping with an empty group also gives up the vector's storage, and the empty slot list
    // lets a later Get load the group afresh.
    Group().swap(m_list[static_cast<size_t>(group)]);
    m_open[static_cast<size_t>(group)] = false;
}

bool IfType::OpenAll() {
    bool all = true;
    // OpenInterface stands left of the && so that every group is requested, even after one has
    // returned false.
    for (size_t g = 0; g < m_list.size(); ++g) all = OpenInterface(static_cast<int32_t>(g)) && all;
    return all;
}

}  // namespace tvk::quellmark::vd2lib
