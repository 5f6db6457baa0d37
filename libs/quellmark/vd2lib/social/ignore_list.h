#pragma once
// The player's ignore list, in the order names were added, decoded from the
// server's list updates. A removal the server sends goes through the
// installed removal hook, so the owner can refresh what depends on the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quellmark/vd2lib/social/player_registry.h"

namespace tvk {
class ErrorCapture;
}

namespace tvk::quellmark::social {

class IgnoreData : public PlayerData {
public:
    // Oldest first.
    int32_t CompareTo(const IgnoreData& other) const { return m_orderNumber - other.m_orderNumber; }

    std::string m_text;
    int32_t m_orderNumber = 0;
};

class IgnoreList : public PlayerRegistry<IgnoreData> {
public:
    static constexpr int32_t CAPACITY = 400;
    using RemoveHook = std::function<void(const std::string& name)>;

    explicit IgnoreList(vd2lib::social::NameSpace nameSpace) : PlayerRegistry(CAPACITY), m_nameSpace(nameSpace) {}

    // Entries while the read position is below end. An invalid name raises
    // "Name is not valid" and abandons the rest; entries before it stay.
    void ProcessUpdate(BucketPacket& packet, uint64_t end, ErrorCapture& errors);
    // Without a hook a removal only leaves the list.
    void SetRemoveHook(RemoveHook hook) { m_removeHook = std::move(hook); }
    vd2lib::social::NameSpace GetNameSpace() const { return m_nameSpace; }

protected:
    std::unique_ptr<IgnoreData> CreatePlayerData() override { return std::make_unique<IgnoreData>(); }

private:
    vd2lib::social::NameSpace m_nameSpace;
    RemoveHook m_removeHook;
};

}  // namespace tvk::quellmark::social
