#pragma once
// A component's hooks as the game keeps them: per hook type (below 56) the
// script to run and its arguments, a bit per type that holds a set hook,
// and the lists of variables, inventories and stats whose change fires the
// transmit hooks. Decoded from the tail of a component's definition.
#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "game/marrow5/script/hook.h"
#include "tvl/containers/fixed_vector.h"
#include "ui/components/component_types.h"

namespace tvk::game {

using HookType = uint8_t;

class HookProperties {
public:
    static constexpr uint32_t HOOK_TYPE_COUNT = 56;
    using TransmitList = fixed_vector<int32_t, 1>;

    // The type's bit follows the hook's IsInit.
    void AddHook(HookType type, const Hook& hook);
    bool HasHook(HookType type) const { return type < HOOK_TYPE_COUNT && m_present.test(type); }
    // Null unless the type holds a set hook.
    const Hook* GetHook(HookType type) const;
    // Any of the input hooks, types 0 to 16.
    bool HasInputHooks() const;

    TransmitList& OnVarpTransmit() { return m_onVarpTransmit; }
    TransmitList& OnInvTransmit() { return m_onInvTransmit; }
    TransmitList& OnStatTransmit() { return m_onStatTransmit; }
    TransmitList& OnVarCTransmit() { return m_onVarCTransmit; }
    TransmitList& OnVarCStrTransmit() { return m_onVarCStrTransmit; }
    const TransmitList& GetOnVarpTransmitVarps() const { return m_onVarpTransmit; }
    const TransmitList& GetOnInvTransmitInvs() const { return m_onInvTransmit; }
    const TransmitList& GetOnStatTransmitStats() const { return m_onStatTransmit; }
    const TransmitList& GetOnVarCTransmitVars() const { return m_onVarCTransmit; }
    const TransmitList& GetOnVarCStrTransmitVars() const { return m_onVarCStrTransmit; }

private:
    std::vector<std::pair<HookType, Hook>> m_hooks;  // sorted by type
    std::bitset<HOOK_TYPE_COUNT> m_present;
    TransmitList m_onVarpTransmit;
    TransmitList m_onInvTransmit;
    TransmitList m_onStatTransmit;
    TransmitList m_onVarCTransmit;
    TransmitList m_onVarCStrTransmit;
};

class GameUIHookProperties final : public ui::UIHookProperties {
public:
    // The game's hook type behind each of the toolkit's eight hook kinds.
    static constexpr HookType UIHookToGameHookMap[8] = {45, 44, 46, 48, 47, 49, 38, 9};

    bool Decode(Packet& packet, int32_t version) override;
    bool HasHook(ui::UIHook hook) const override;
    bool HasInputHooks() const override { return m_properties.HasInputHooks(); }
    bool HasHook(HookType type) const { return m_properties.HasHook(type); }
    const HookProperties& GetProperties() const { return m_properties; }

    // One hook slot: false (one byte read) when it is empty.
    bool DecodeComponentHook(HookType type, Packet& packet);
    static void DecodeTransmitList(Packet& packet, HookProperties::TransmitList& list);

private:
    HookProperties m_properties;
};

}  // namespace tvk::game
