// The wildcard match of op groups. Apart from the group's other code: the
// classic string tools that hold the wildcard match share their class name
// with the number tools the interface headers bring in.
#include "quellclient/minimenu/op_group.h"
#include "quellmark/torvik3/core/utils/string_tools.h"

namespace tvk::quellmark {

namespace {

using core::stringtools::general::StringTools;

}  // namespace

bool OpGroup::MatchPattern(const OpGroup& pattern, bool exact) const {
    if (pattern.m_type != 0 && pattern.m_type != m_type) return false;
    if (!StringTools::MatchPattern(pattern.m_name.c_str(), m_name)) return false;
    return exact ? MatchOpsExact(pattern, *this) : MatchOps(pattern, *this);
}

bool MatchOpsExact(const OpGroup& pattern, const OpGroup& group) {
    for (size_t i = 0; i < OpGroup::OP_COUNT; ++i)
        if (!StringTools::MatchPattern(pattern.m_ops[i].c_str(), group.m_ops[i])) return false;
    return true;
}

bool MatchOps(const OpGroup& pattern, const OpGroup& group) {
    std::array<std::array<bool, OpGroup::OP_COUNT>, OpGroup::OP_COUNT> matrix {};
    for (size_t i = 0; i < OpGroup::OP_COUNT; ++i)
        for (size_t j = 0; j < OpGroup::OP_COUNT; ++j)
            matrix[i][j] = StringTools::MatchPattern(pattern.m_ops[j].c_str(), group.m_ops[i]);
    std::array<bool, OpGroup::OP_COUNT> used {};
    return MatchRecursive(matrix, used, 0);
}

bool MatchRecursive(const std::array<std::array<bool, OpGroup::OP_COUNT>, OpGroup::OP_COUNT>& matrix,
                    std::array<bool, OpGroup::OP_COUNT>& used, size_t row) {
    for (size_t j = 0; j < OpGroup::OP_COUNT; ++j) {
        if (!matrix[row][j] || used[j]) continue;
        if (row == OpGroup::OP_COUNT - 1) return true;
        used[j] = true;
        if (MatchRecursive(matrix, used, row + 1)) return true;
        used[j] = false;
    }
    return false;
}

}  // namespace tvk::quellmark
