/*
 * Keeps a component's script hooks in a vector sorted by type, beside a bitset that answers
 * whether a type is set without a search. Decode walks the hook slots in a fixed order;
 * DecodeComponentHook builds each filled one and passes it to AddHook, which updates vector and
 * bit together. The transmit lists follow the slots. No slot names its type in the packet, so the
 * order of the types in Decode is part of the format.
 */
#include "game/ui/game_ui_hook_properties.h"

#include <algorithm>

#include "core/assert.h"

namespace tvk::game {

namespace {

// Compares an entry with a bare type, so a search needs no Hook to be built.
auto ByType = [](const std::pair<HookType, Hook>& e, HookType t) { return e.first < t; };

}  // namespace

void HookProperties::AddHook(HookType type, const Hook& hook) {
    if (!TVK_VERIFY(type < HOOK_TYPE_COUNT)) return;
    // An unset hook clears the bit but still takes its place in the vector, and HasHook then
    // answers false for it.
    m_present.set(type, hook.IsInit());
    auto it = std::lower_bound(m_hooks.begin(), m_hooks.end(), type, ByType);
    if (it != m_hooks.end() && it->first == type)
        it->second = hook;
    else
        m_hooks.insert(it, {type, hook});
}

const Hook* HookProperties::GetHook(HookType type) const {
    if (!HasHook(type)) return nullptr;
    auto it = std::lower_bound(m_hooks.begin(), m_hooks.end(), type, ByType);
    const bool found = it != m_hooks.end() && it->first == type && it->second.IsInit();
    TVK_ASSERT_MSG(found, "hook type %u is marked present without a set hook", uint32_t(type));
    return found ? &it->second : nullptr;
}

bool HookProperties::HasInputHooks() const {
    for (uint32_t t = 0; t <= 16; ++t)
        if (m_present.test(t)) return true;
    return false;
}

bool GameUIHookProperties::HasHook(ui::UIHook hook) const {
    const uint32_t index = uint32_t(hook);
    // The bound is tested first because it guards the eight-entry table. Kind 6, for example, asks
    // for type 38.
    return index < 8 && m_properties.HasHook(UIHookToGameHookMap[index]);
}

bool GameUIHookProperties::DecodeComponentHook(HookType type, Packet& packet) {
    // The byte counts the script id along with the arguments: 3 means a script and two arguments,
    // 0 an empty slot.
    const uint8_t n = packet.g1();
    if (n == 0 || !packet.Ok()) return false;
    Hook hook(uint32_t(n - 1));
    packet.g1();  // the script id's kind byte
    hook.SetScriptID(packet.g4s());
    for (int32_t i = 0; i + 1 < int32_t(n) && packet.Ok(); ++i) {
        // A kind other than 0 or 1 reads no value and leaves that argument as the hook was built.
        const uint8_t kind = packet.g1();
        if (kind == 1)
            hook.SetArg(i, VarValue(packet.gStringCP1252ToUTF8(false)));
        else if (kind == 0)
            hook.SetArg(i, VarValue(packet.g4s()));
    }
    // A hook that was cut short is not stored.
    if (!packet.Ok()) return false;
    m_properties.AddHook(type, hook);
    return true;
}

void GameUIHookProperties::DecodeTransmitList(Packet& packet, HookProperties::TransmitList& list) {
    const uint8_t count = packet.g1();
    if (count == 0 || !packet.Ok()) return;
    list.resize(count);
    // Failed reads are not reported here; DecodeGameComponent tests the packet once Decode has
    // returned.
    for (int32_t& v : list) v = packet.g4s();
}

bool GameUIHookProperties::Decode(Packet& packet, int32_t version) {
    bool any = false;
    auto hooks = [&](std::initializer_list<HookType> types) {
        // The call must stand left of the ||: the other way round, the first hook found would
        // short-circuit the rest and leave their bytes unread.
        for (HookType t : types) any = DecodeComponentHook(t, packet) || any;
    };
    hooks({36, 4, 6, 16, 15, 18, 19, 20, 37, 38});
    // Older records have no such slot, and reading one would take the first byte of the next.
    if (version >= 0) hooks({39});
    hooks({5, 0, 1, 2, 3, 7, 8, 9, 21, 22});
    if (version >= 6) hooks({50, 51, 52});
    if (version >= 8) hooks({53});
    DecodeTransmitList(packet, m_properties.OnVarpTransmit());
    DecodeTransmitList(packet, m_properties.OnInvTransmit());
    DecodeTransmitList(packet, m_properties.OnStatTransmit());
    DecodeTransmitList(packet, m_properties.OnVarCTransmit());
    DecodeTransmitList(packet, m_properties.OnVarCStrTransmit());
    return any;
}

}  // namespace tvk::game
