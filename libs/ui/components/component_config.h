#pragma once
// The small records decoded with every component: its ops and their
// cursors, its cursors, drag and swipe settings, server-side properties and
// key bindings, and free parameters by number; and the packing of dynamic
// identifiers (a category and an index in 16 bits). Decoders read through
// the packet's fail-soft readers: a record cut short leaves the packet
// failed for the caller to see.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bytepacking/packet.h"
#include "tvl/fixed_string.h"

namespace tvk::ui {

class ComponentOpConfig {
public:
    using OpName = fixed_string<24>;

    void Decode(Packet& packet, int32_t version);
    void SetOpBaseName(const char* name);
    const char* GetOpBaseName() const { return m_opBaseName ? m_opBaseName.get() : nullptr; }
    const OpName& GetOpName(int32_t index) const;
    void SetOpName(int32_t index, const char* name);
    size_t GetOpCount() const { return m_opNames.size(); }
    int32_t GetOpCursor(int32_t index) const;
    void SetOpCursor(int32_t index, int32_t cursor);
    size_t GetOpCursorCount() const { return m_opCursors.size(); }
    const std::string& GetSecondName() const { return m_secondName; }
    void SetTargetVerb(const char* verb) { m_targetVerb = verb != nullptr ? verb : ""; }
    const std::string& GetTargetVerb() const { return m_targetVerb; }

private:
    std::unique_ptr<char[]> m_opBaseName;
    std::vector<OpName> m_opNames;
    std::string m_secondName;
    std::vector<int32_t> m_opCursors;
    std::string m_targetVerb;
};

class ComponentCursorConfig {
public:
    static constexpr uint16_t NONE = 0xFFFF;
    void SetMouseOverCursor(int32_t c) { m_mouseOver = uint16_t(c); }
    void SetValidTargetCursor(int32_t c) { m_validTarget = uint16_t(c); }
    void SetInvalidTargetCursor(int32_t c) { m_invalidTarget = uint16_t(c); }
    uint16_t GetMouseOverCursor() const { return m_mouseOver; }
    uint16_t GetValidTargetCursor() const { return m_validTarget; }
    uint16_t GetInvalidTargetCursor() const { return m_invalidTarget; }

private:
    uint16_t m_mouseOver = NONE;
    uint16_t m_validTarget = NONE;
    uint16_t m_invalidTarget = NONE;
};

class ComponentDragConfig {
public:
    void Decode(Packet& packet, int32_t version);
    // 0: a dragged button draws at half alpha.
    uint8_t GetRenderBehaviour() const { return m_renderBehaviour; }
    uint8_t GetDragParameter0() const { return m_parameter0; }
    uint8_t GetDragParameter1() const { return m_parameter1; }

private:
    uint8_t m_parameter0 = 0;
    uint8_t m_parameter1 = 0;
    uint8_t m_renderBehaviour = 0;
};

class ComponentSwipeConfig {
public:
    ComponentSwipeConfig() = default;
    ComponentSwipeConfig(uint8_t deadZoneVertical, uint8_t deadZoneHorizontal, uint8_t directionMask,
                         uint8_t deceleration, uint8_t stopExponent)
        : m_deadZoneVertical(deadZoneVertical),
          m_deadZoneHorizontal(deadZoneHorizontal),
          m_directionMask(directionMask),
          m_deceleration(deceleration),
          m_stopExponent(stopExponent) {}
    uint8_t GetDeadZoneVertical() const { return m_deadZoneVertical; }
    uint8_t GetDeadZoneHorizontal() const { return m_deadZoneHorizontal; }
    uint8_t GetDirectionMask() const { return m_directionMask; }
    uint8_t GetDeceleration() const { return m_deceleration; }
    uint8_t GetStopExponent() const { return m_stopExponent; }

private:
    uint8_t m_deadZoneVertical = 0;
    uint8_t m_deadZoneHorizontal = 0;
    uint8_t m_directionMask = 0;
    uint8_t m_deceleration = 0;
    uint8_t m_stopExponent = 8;
};

struct ServerActiveProperties {
    ServerActiveProperties() = default;
    ServerActiveProperties(uint32_t flags, int32_t targetParam) : m_activeFlags(flags), m_targetParam(targetParam) {}
    bool operator==(const ServerActiveProperties& o) const {
        return m_activeFlags == o.m_activeFlags && m_targetParam == o.m_targetParam;
    }
    uint32_t m_activeFlags = 0;
    int32_t m_targetParam = -1;
};

// Key bindings in eleven slots, and run-time state the host keeps there.
struct ServerKeyProperties {
    static constexpr size_t SLOTS = 11;
    bool m_present = false;
    std::array<std::vector<int32_t>, SLOTS> m_firstValues;
    std::array<std::vector<uint32_t>, SLOTS> m_secondValues;
    std::array<int32_t, SLOTS> m_keyCodes{};
    std::array<uint32_t, SLOTS> m_stateA{};
    std::array<int32_t, SLOTS> m_stateB{};
    bool m_stateFlag = false;
    std::array<int32_t, SLOTS> m_stateC = MinusOnes();
    int64_t m_stateD = 0;

private:
    static std::array<int32_t, SLOTS> MinusOnes() {
        std::array<int32_t, SLOTS> a;
        a.fill(-1);
        return a;
    }
};

class ComponentServerConfig {
public:
    static const ServerActiveProperties DEFAULT_SERVER_ACTIVE_PROPERTIES;

    // Entries until a lead byte of 0. An entry whose slot nibble names none
    // of the eleven slots is read and skipped.
    void DecodeServerKeys(Packet& packet, int32_t version);
    void SetServerActiveProperties(const ServerActiveProperties& p) { m_active = p; }
    const ServerActiveProperties& GetServerActiveProperties() const { return m_active; }
    const ServerKeyProperties* GetServerKeyProperties() const { return m_keys.get(); }

private:
    ServerActiveProperties m_active;
    std::unique_ptr<ServerKeyProperties> m_keys;
};

class ComponentParams {
public:
    using Value = std::variant<int32_t, std::string>;

    void Decode(Packet& packet, int32_t version);
    void Set(int32_t key, int32_t value);
    void Set(int32_t key, const std::string& value);
    int32_t GetInt(int32_t key, int32_t fallback) const;
    const std::string& GetString(int32_t key, const std::string& fallback) const;
    void Remove(int32_t key);
    void EnsureParamsMapExists();
    size_t GetCount() const { return m_holder ? m_holder->m_map.size() : 0; }

private:
    struct ParamHolder {
        std::vector<std::pair<int32_t, Value>> m_map;  // sorted by key
    };
    const Value* Find(int32_t key) const;
    void SetValue(int32_t key, Value value);

    std::unique_ptr<ParamHolder> m_holder;
};

// Dynamic identifiers: category 0 holds indices 0 to 4095 (the index
// itself); categories 1 to 234 hold 0 to 255 each, from 0x1000 up.
class ComponentHelpers {
public:
    static constexpr int32_t CATEGORY_ID_MAX = 235;
    static constexpr uint32_t MAX_ENCODED_ID = 0xFB00;

    static int32_t EncodeDynamicID(int32_t category, int32_t index);
    static bool EncodableDynamicID(int32_t category, int32_t index);
    static int32_t GetCategoryID(uint32_t encoded);
    static int32_t GetDynamicID(uint32_t encoded);
    static int32_t GetMaxDynamicID(int32_t category);
    // The first encoded value of a category, and the first past it.
    static uint32_t CategoryStart(int32_t category) { return category <= 0 ? 0u : uint32_t(category) * 256u + 0xF00u; }
    static uint32_t CategoryEnd(int32_t category) {
        return category <= 0 ? 0x1000u : uint32_t(category) * 256u + 0x1000u;
    }
};

}  // namespace tvk::ui
