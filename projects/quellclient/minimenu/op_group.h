#pragma once
// A kind of thing the minimenu can show: its subject type (2 NPC, 3
// location, 4 ground object, 7 interface component; 0 any), its name and up
// to ten op texts. Its one-line text form "type|name|op0|...|op9" is how
// highlight patterns are stored and typed; a pattern group matches concrete
// groups with the wildcards "*" (any run), "%" (one character) and "#" (one
// digit). Groups made from game data have the reserved characters of the
// text form replaced by "_", so data can neither break a line nor act as a
// wildcard.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tvk::quellmark {

class ClientNpc;
class ClientObj;
namespace configdecoder {
class LocType;
class NpcType;
class ObjType;
}  // namespace configdecoder
namespace vd2lib {
class IfType;
}

class OpGroup {
public:
    static constexpr size_t OP_COUNT = 10;
    static constexpr char REPLACEMENT = '_';
    // The separator first, then the wildcards.
    static constexpr std::array<char, 4> m_reservedChars {'|', '#', '*', '%'};

    int32_t m_type = 0;
    std::string m_name;
    std::array<std::string, OP_COUNT> m_ops;

    // The text form; anything not starting with a type 1 to 8 is blank.
    static OpGroup Create(const std::string& text, bool sanitise);
    // The current form of a location or NPC type, an object type's ground
    // ops, an NPC with its shown label, an object stack's entry (blank when
    // its type is missing) and a component with its op base and ops.
    static OpGroup Create(configdecoder::LocType& locType);
    static OpGroup Create(const configdecoder::ObjType& objType);
    static OpGroup Create(const configdecoder::NpcType& npcType);
    static OpGroup Create(const ClientNpc& npc);
    static OpGroup Create(const ClientObj& obj);
    static OpGroup Create(const vd2lib::IfType& component);
    // Type, name and at most the first five ops, all sanitised.
    template <class Ops>
    static OpGroup MakeCommon(int32_t type, const std::string& name, const Ops& ops) {
        OpGroup group;
        group.m_type = type;
        group.m_name = name;
        for (size_t i = 0; i < ops.size() && i < 5; ++i) group.m_ops[i] = ops[i];
        group.Sanitise();
        return group;
    }

    // Always twelve fields.
    std::string ToString() const;
    bool IsBlank() const;
    // This concrete group against a pattern: type (0 any), name, then the
    // ops slot by slot (exact) or in any one-to-one pairing.
    bool MatchPattern(const OpGroup& pattern, bool exact) const;

    bool operator==(const OpGroup& other) const {
        return m_type == other.m_type && m_name == other.m_name && m_ops == other.m_ops;
    }

private:
    void Sanitise();
};

// The op matches of the two groups: exact slot by slot, or a one-to-one
// assignment of pattern ops to group ops.
bool MatchOps(const OpGroup& pattern, const OpGroup& group);
bool MatchOpsExact(const OpGroup& pattern, const OpGroup& group);
// Finds a column for every row from row on among the unused ones.
bool MatchRecursive(const std::array<std::array<bool, OpGroup::OP_COUNT>, OpGroup::OP_COUNT>& matrix,
                    std::array<bool, OpGroup::OP_COUNT>& used, size_t row);

struct OpGroupHash {
    size_t operator()(const OpGroup& group) const;
};

}  // namespace tvk::quellmark
