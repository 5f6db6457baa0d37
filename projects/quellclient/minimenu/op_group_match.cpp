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

namespace {

using Matrix = std::array<std::array<bool, OpGroup::OP_COUNT>, OpGroup::OP_COUNT>;
using Flags = std::array<bool, OpGroup::OP_COUNT>;
constexpr size_t kNone = OpGroup::OP_COUNT;

// Gives row a column: a free one it matches, or one whose row can move to
// another column (an augmenting path). seen marks the columns this search
// has tried, and starts as the columns taken before the search began.
bool Augment(const Matrix& matrix, size_t row, Flags& seen, std::array<size_t, OpGroup::OP_COUNT>& rowOf) {
    for (size_t j = 0; j < OpGroup::OP_COUNT; ++j) {
        if (!matrix[row][j] || seen[j]) continue;
        seen[j] = true;
        if (rowOf[j] == kNone || Augment(matrix, rowOf[j], seen, rowOf)) {
            rowOf[j] = row;
            return true;
        }
    }
    return false;
}

}  // namespace

// The same answer as trying every assignment in turn, but a row that finds
// no column ends the search at once instead of after every arrangement of
// the rows before it (up to 10! of them): each row is placed by one search
// for an augmenting path, at most a hundred steps.
bool MatchRecursive(const Matrix& matrix, Flags& used, size_t row) {
    std::array<size_t, OpGroup::OP_COUNT> rowOf;
    rowOf.fill(kNone);
    for (size_t r = row; r < OpGroup::OP_COUNT; ++r) {
        Flags seen = used;
        if (!Augment(matrix, r, seen, rowOf)) return false;
    }
    return true;
}

}  // namespace tvk::quellmark
