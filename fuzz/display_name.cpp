// A display name as the server or a script may send it: in every name space
// its base form is never longer than the space allows and is plain 8-bit
// text, a valid name's base has no separator at either end, and the
// validity tests nest as they should.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quellmark/vd2lib/social/display_name.h"

using tvk::quellmark::vd2lib::social::DisplayName;
using tvk::quellmark::vd2lib::social::DisplayNameTools;
using tvk::quellmark::vd2lib::social::NameSpace;
using tvk::quellmark::vd2lib::social::NameSpaceUtils;

namespace {

void Check(const std::string& text, NameSpace nameSpace) {
    const DisplayName name(text, nameSpace);
    const std::string& base = name.GetBaseDisplayName();
    FUZZ_CHECK(int32_t(base.size()) <= DisplayNameTools::GetMaxLength(nameSpace));
    // Plain 8-bit text: lower-case letters, digits, "_" and the system
    // characters.
    for (const char c : base)
        FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '#' || c == '[' || c == ']');
    FUZZ_CHECK(base.empty() ? name.HashCode() == 0 : name.CompareTo(name) == 0);
    if (DisplayNameTools::IsValidDisplayName(text, nameSpace)) {
        FUZZ_CHECK(!base.empty() && base.front() != '_' && base.back() != '_');
        FUZZ_CHECK(DisplayNameTools::IsValidBase(text, true, nameSpace));
    }
    if (DisplayNameTools::IsValidNewDisplayName(text, false, nameSpace))
        FUZZ_CHECK(DisplayNameTools::IsValidNewDisplayName(text, true, nameSpace));
    if (DisplayNameTools::IsSystemGeneratedDisplayName(text, nameSpace))
        FUZZ_CHECK(DisplayNameTools::IsValidDisplayName(text, nameSpace));
}

}  // namespace

TVK_FUZZ_TARGET(display_name) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const NameSpace nameSpace : NameSpaceUtils::values) Check(text, nameSpace);
    Check(text, NameSpaceUtils::UNSET);
    return 0;
}
