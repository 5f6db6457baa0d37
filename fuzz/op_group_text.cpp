// Op groups from text (scripts, highlight files, the console): any text
// gives a group, a group printed and parsed again is the same group, a
// sanitised group holds no reserved character, and matching never fails to
// finish.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quellclient/minimenu/op_group.h"

TVK_FUZZ_TARGET(op_group_text) {
    using tvk::quellmark::OpGroup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const OpGroup group = OpGroup::Create(text, false);
    FUZZ_CHECK(group.m_type >= 0 && group.m_type <= 8);
    const bool barFree = group.m_name.find('|') == std::string::npos &&
                         std::all_of(group.m_ops.begin(), group.m_ops.end(),
                                     [](const std::string& op) { return op.find('|') == std::string::npos; });
    if (barFree) FUZZ_CHECK(OpGroup::Create(group.ToString(), false) == group);
    const OpGroup clean = OpGroup::Create(text, true);
    for (char reserved : OpGroup::m_reservedChars) {
        FUZZ_CHECK(clean.m_name.find(reserved) == std::string::npos);
        for (const std::string& op : clean.m_ops) FUZZ_CHECK(op.find(reserved) == std::string::npos);
    }
    (void)clean.MatchPattern(group, false);
    (void)clean.MatchPattern(group, true);
    return 0;
}
