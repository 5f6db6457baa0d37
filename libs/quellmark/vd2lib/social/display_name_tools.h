#pragma once
// The rules behind display names: which characters a name may hold, the
// base character each maps to, the length limit of each name space, and the
// tests of an existing name, of a name a player chooses and of a character
// being typed. Names are UTF-8 and are looked at one 16-bit character at a
// time.
#include <array>
#include <cstdint>
#include <string>

namespace tvk::quellmark::vd2lib::social {

// Selects the name rules: -1 and 0 to 7.
using NameSpace = int32_t;

struct NameSpaceUtils {
    static constexpr std::array<NameSpace, 9> values {-1, 0, 1, 2, 3, 4, 5, 6, 7};
    // No name space given.
    static constexpr NameSpace UNSET = -200;
};

class DisplayNameTools {
public:
    // 20 characters in name space 5, 12 in every other.
    static int32_t GetMaxLength(NameSpace nameSpace = NameSpaceUtils::UNSET);

    // Space, "-", "_" and the no-break space.
    static bool IsSpace(char16_t ch);
    static bool IsValidChar(char16_t ch);
    // Letters, digits and the space class only.
    static bool IsValidNewNameChar(char16_t ch);
    // "[", "]" and "#": only names the system makes hold them.
    static bool IsSystemChar(char16_t ch);
    // The one byte a valid character stands for in a base form.
    static char ToBase(char16_t ch);

    // Empty when nothing valid is left or the result is too long.
    static std::string ToBaseDisplayName(const std::string& name, NameSpace nameSpace = NameSpaceUtils::UNSET);
    static bool IsValidBase(const std::string& name, bool allowMultipleSpaces, NameSpace nameSpace);
    static bool IsValidDisplayName(const std::string& name, NameSpace nameSpace = NameSpaceUtils::UNSET);
    static bool IsValidNewDisplayName(const std::string& name, bool allowMultipleSpaces = false,
                                      NameSpace nameSpace = NameSpaceUtils::UNSET);
    static bool IsSystemGeneratedDisplayName(const std::string& name, NameSpace nameSpace = NameSpaceUtils::UNSET);
    // Whether a player typing a name may append ch.
    static bool IsValidAddition(const std::string& name, char16_t ch, NameSpace nameSpace = NameSpaceUtils::UNSET);
    // Two names without a base form are equal.
    static bool BaseEqual(const std::string& a, const std::string& b, NameSpace nameSpace = NameSpaceUtils::UNSET);
    static NameSpace GetNameSpaceWithLongestAllowedName();

    // A name the server marks unknown (empty, or starting with "#") shows as
    // nothing.
    static std::string SanitiseUnknownDisplayName(const std::string& name) {
        return name.empty() || name[0] == '#' ? std::string() : name;
    }

private:
    static NameSpace m_longestNamespace;
};

}  // namespace tvk::quellmark::vd2lib::social
