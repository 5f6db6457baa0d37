/*
 * Reads a component's small records from a packet, answers lookups on them, and packs a category
 * and an index into one identifier. Op names and cursors sit in vectors that grow on demand, and a
 * lookup outside them yields an empty name or -1. Parameters live in one vector sorted by key;
 * SetValue keeps that order, and Find and Remove need it for their binary searches. The identifier
 * functions share one layout, so a change to the encoder must be matched in both decoders.
 */
#include "ui/components/component_config.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "tvl/string/string_tools.h"

namespace tvk::ui {

const ServerActiveProperties ComponentServerConfig::DEFAULT_SERVER_ACTIVE_PROPERTIES{0, -1};

// The flags byte holds the op count in its low nibble and the number of cursor entries in its high
// one. With 0x23, three names follow, then two cursor entries, since 0x23 passes both tests below.
void ComponentOpConfig::Decode(Packet& packet, int32_t) {
    SetOpBaseName(packet.gStringCP1252ToUTF8(false).c_str());
    const uint8_t flags = packet.g1();
    m_opNames.clear();
    m_opNames.resize(flags & 0x0F);
    for (OpName& name : m_opNames) {
        const std::string op = tvk::trim(packet.gStringCP1252ToUTF8(false));
        // An empty name still takes up its entry, so later ops keep their index.
        if (!op.empty()) name = op.c_str();
    }
    if (flags >= 0x10) {
        const uint8_t k = packet.g1();
        // Replaces the whole list and fills the gaps with -1: k = 2 gives -1, -1 and then the
        // cursor.
        m_opCursors.assign(size_t(k) + 1, -1);
        m_opCursors[k] = packet.g2();
    }
    if (flags >= 0x20) {
        const uint8_t k2 = packet.g1();
        // Grows the list if k2 lies past its end and keeps the cursor set just above, unless k2
        // equals k.
        SetOpCursor(k2, packet.g2());
    }
    m_secondName = packet.gStringCP1252ToUTF8(false);
}

void ComponentOpConfig::SetOpBaseName(const char* name) {
    if (name == nullptr || *name == '\0') {
        // With no buffer, GetOpBaseName returns null, so callers never see an empty base name.
        m_opBaseName.reset();
        return;
    }
    const size_t n = std::strlen(name);
    m_opBaseName = std::make_unique<char[]>(n + 1);
    std::memcpy(m_opBaseName.get(), name, n + 1);
}

// An index out of range gives a shared empty name. A reference to a stored name lasts until the
// vector is resized or cleared.
const ComponentOpConfig::OpName& ComponentOpConfig::GetOpName(int32_t index) const {
    static const OpName kEmpty;
    return index >= 0 && size_t(index) < m_opNames.size() ? m_opNames[size_t(index)] : kEmpty;
}

void ComponentOpConfig::SetOpName(int32_t index, const char* name) {
    if (!TVK_VERIFY(index >= 0)) return;
    if (size_t(index) >= m_opNames.size()) m_opNames.resize(size_t(index) + 1);
    m_opNames[size_t(index)] = name != nullptr ? name : "";
}

int32_t ComponentOpConfig::GetOpCursor(int32_t index) const {
    return index >= 0 && size_t(index) < m_opCursors.size() ? m_opCursors[size_t(index)] : -1;
}

void ComponentOpConfig::SetOpCursor(int32_t index, int32_t cursor) {
    if (!TVK_VERIFY(index >= 0)) return;
    // New entries before the index get -1, the same answer GetOpCursor gives past the end.
    if (size_t(index) >= m_opCursors.size()) m_opCursors.resize(size_t(index) + 1, -1);
    m_opCursors[size_t(index)] = cursor;
}

void ComponentDragConfig::Decode(Packet& packet, int32_t) {
    m_parameter0 = packet.g1();
    m_parameter1 = packet.g1();
    m_renderBehaviour = packet.g1();
}

// The lead byte carries the slot plus one in its high nibble and the top four bits of a 12-bit key
// code in its low one. Lead 0x21 followed by 0x05 means slot 1 and code 0x105. A slot that occurs
// again appends to its value lists, but its key code is overwritten.
void ComponentServerConfig::DecodeServerKeys(Packet& packet, int32_t) {
    uint8_t h = packet.g1();
    if (h == 0) return;
    auto keys = std::make_unique<ServerKeyProperties>();
    bool anyFirst = false;
    while (h != 0 && packet.Ok()) {
        const uint8_t lo = packet.g1();
        const int8_t a = packet.g1s();
        const int8_t b = packet.g1s();
        // Only nibbles 1 to 11 name a slot; others would land outside them.
        const int32_t slot = (h >> 4) - 1;
        if (slot >= 0 && size_t(slot) < ServerKeyProperties::SLOTS) {
            const int32_t code = int32_t((h & 0x0F) << 8 | lo);
            keys->m_keyCodes[size_t(slot)] = code == 0xFFF ? -1 : code;
            keys->m_firstValues[size_t(slot)].push_back(a);
            // Widening through int32_t extends the sign, so -1 is stored as 0xFFFFFFFF.
            keys->m_secondValues[size_t(slot)].push_back(uint32_t(int32_t(b)));
            anyFirst = anyFirst || a != 0;
        }
        h = packet.g1();
    }
    // Bindings are kept if at least one stored first value is nonzero; otherwise the new record is
    // dropped and m_keys stays as it was.
    if (anyFirst) {
        keys->m_present = true;
        m_keys = std::move(keys);
    }
}

void ComponentParams::Decode(Packet& packet, int32_t version) {
    if (version < 0) return;
    const uint8_t ints = packet.g1();
    for (uint32_t i = 0; i < ints && packet.Ok(); ++i) {
        const int32_t key = int32_t(packet.g3());
        const int32_t value = packet.g4s();
        // A failed read may have left a meaningless key or value, so the pair is stored only while
        // the packet is good.
        if (packet.Ok()) Set(key, value);
    }
    const uint8_t strings = packet.g1();
    for (uint32_t i = 0; i < strings && packet.Ok(); ++i) {
        const int32_t key = int32_t(packet.g3());
        std::string value = packet.gStringCP1252ToUTF8(true);
        if (packet.Ok()) Set(key, value);
    }
}

void ComponentParams::EnsureParamsMapExists() {
    if (!m_holder) {
        m_holder = std::make_unique<ParamHolder>();
        m_holder->m_map.reserve(4);
    }
}

// Inserting at the lower bound keeps the keys sorted and unique: 5 added to 3 and 9 goes before 9.
// An existing key takes the new value, even if that changes its type.
void ComponentParams::SetValue(int32_t key, Value value) {
    EnsureParamsMapExists();
    auto& map = m_holder->m_map;
    auto it = std::lower_bound(map.begin(), map.end(), key, [](const auto& e, int32_t k) { return e.first < k; });
    if (it != map.end() && it->first == key)
        it->second = std::move(value);
    else
        map.insert(it, {key, std::move(value)});
}

void ComponentParams::Set(int32_t key, int32_t value) { SetValue(key, Value(value)); }
void ComponentParams::Set(int32_t key, const std::string& value) { SetValue(key, Value(value)); }

const ComponentParams::Value* ComponentParams::Find(int32_t key) const {
    if (!m_holder) return nullptr;
    const auto& map = m_holder->m_map;
    auto it = std::lower_bound(map.begin(), map.end(), key, [](const auto& e, int32_t k) { return e.first < k; });
    return it != map.end() && it->first == key ? &it->second : nullptr;
}

// A key that holds a string counts as missing here and gives the fallback.
int32_t ComponentParams::GetInt(int32_t key, int32_t fallback) const {
    const Value* v = Find(key);
    return v != nullptr && v->index() == 0 ? std::get<0>(*v) : fallback;
}

// The result may refer to the caller's own fallback, so a temporary passed there must not be used
// after the full expression ends.
const std::string& ComponentParams::GetString(int32_t key, const std::string& fallback) const {
    const Value* v = Find(key);
    return v != nullptr && v->index() == 1 ? std::get<1>(*v) : fallback;
}

void ComponentParams::Remove(int32_t key) {
    if (!m_holder) return;
    auto& map = m_holder->m_map;
    auto it = std::lower_bound(map.begin(), map.end(), key, [](const auto& e, int32_t k) { return e.first < k; });
    if (it != map.end() && it->first == key) map.erase(it);
}

// Category 2 with index 5 gives 512 + 0xF00 + 5 = 0x1105. Adding 0xF00 rather than 0x1000 makes
// category 1 start at 0x1000, right after the range of category 0.
int32_t ComponentHelpers::EncodeDynamicID(int32_t category, int32_t index) {
    TVK_ASSERT_MSG(EncodableDynamicID(category, index), "EncodableDynamicID(categoryID, dynamicID)");
    return category <= 0 ? index : category * 256 + 0xF00 + index;
}

bool ComponentHelpers::EncodableDynamicID(int32_t category, int32_t index) {
    // The category must be tested first, because GetMaxDynamicID asserts on one out of range.
    if (category < 0 || category >= CATEGORY_ID_MAX || index < 0) return false;
    return index < GetMaxDynamicID(category);
}

int32_t ComponentHelpers::GetCategoryID(uint32_t encoded) {
    if (encoded >= MAX_ENCODED_ID) {
        TVK_ASSERT_ALWAYS("encodedDynamicID < MAX_ENCODED_ID");
        return 0;
    }
    // Undoes the encoding: 0x1105 less 0x1000 is 0x105, whose high byte 1 plus one is category 2.
    return encoded >= 0x1000 ? int32_t((encoded - 0x1000) >> 8) + 1 : 0;
}

// A negative identifier turns into a large unsigned value, so it fails the range test and comes
// back unchanged after the assert.
int32_t ComponentHelpers::GetDynamicID(uint32_t encoded) {
    if (encoded >= MAX_ENCODED_ID) {
        TVK_ASSERT_ALWAYS("encodedDynamicID < MAX_ENCODED_ID");
        return int32_t(encoded);
    }
    return encoded >= 0x1000 ? int32_t((encoded - 0x1000) & 0xFF) : int32_t(encoded);
}

int32_t ComponentHelpers::GetMaxDynamicID(int32_t category) {
    TVK_ASSERT_MSG(category >= 0 && category < CATEGORY_ID_MAX, "(categoryID >= 0) && (categoryID < CATEGORY_ID_MAX)");
    return category == 0 ? 4096 : 256;
}

}  // namespace tvk::ui
