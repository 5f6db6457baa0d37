#pragma once
// "test_opgroups": the developer's check, inside the running client, that an
// op group's one-line text form reads back into the group that was written
// (with the reserved characters replaced when sanitising is asked for) and
// that pattern matching answers as expected in loose and exact mode. A failed
// check is reported through the assertion presenter and ends the run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "quellclient/minimenu/op_group.h"

namespace tvk::quellmark {

class OpGroupTest {
public:
    using Ops = std::array<std::string, OpGroup::OP_COUNT>;

    // True when every check held; the first failed check stops the run.
    static bool RunTests();
    static bool TestCreateFromStringMatchesInput();
    static bool TestMatchPattern();
    // "type|name|op0|...|op9": twelve fields, no terminator.
    static std::string MakeOpGroupString(int32_t type, const std::string& name, const Ops& ops);
    // A group of the type and name with these (slot, op) texts, unsanitised:
    // the cases of this check and of the highlight manager's.
    static OpGroup MakeGroup(int32_t type, const char* name, std::initializer_list<std::pair<size_t, const char*>> ops);
    static bool AssertOpGroupMatchesData(const OpGroup& group, int32_t type, const std::string& opBase, const Ops& ops);
};

}  // namespace tvk::quellmark
