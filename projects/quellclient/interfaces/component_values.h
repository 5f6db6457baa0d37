#pragma once
// What components of the older format compute in place of scripts: their
// value programs (numbers from the player's skills, inventories and
// variables), the active test over those numbers, the "%1" to "%5" markers
// of their texts, and the number formats interface texts show. The programs
// and their operands are interface data: a program that runs off its end,
// names a skill outside 0 to 24 or reads a base level outside 1 to 99 gives
// -2, the value of a component without programs. Logic thread only.
#include <cstdint>
#include <string>

namespace tvk::quellmark {

class Client;
namespace vd2lib {
class IfType;
}

class ComponentValues {
public:
    // What a program gives when it has none, or when its data is bad.
    static constexpr int32_t NO_VALUE = -2;
    // Counts above this show as the infinity mark.
    static constexpr int32_t MAX_FINITE = 999999998;

    explicit ComponentValues(Client& client) : m_client(client) {}

    // Value program programIndex of the component.
    int32_t GetIfVar(const vd2lib::IfType& component, int32_t programIndex) const;
    // Every condition holds; a component without conditions is never active.
    bool GetIfActive(const vd2lib::IfType& component) const;
    // "%1" to "%5" replaced by Inf of programs 0 to 4; any other "%" stays.
    std::string SubstituteVars(const std::string& text, const vd2lib::IfType& component) const;

    // "*" above MAX_FINITE, else the value in decimal.
    static std::string Inf(int32_t value);
    // A count grouped by commas in a colour by size: yellow as it is, white
    // in thousands and green in millions with the full count in brackets.
    static std::string NiceNumber(int32_t value);

private:
    int32_t InventoryCount(int32_t group, int32_t index, int32_t object, bool anySlot) const;

    Client& m_client;
};

}  // namespace tvk::quellmark
