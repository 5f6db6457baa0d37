#pragma once
// User names as base-37 numbers of at most 12 characters, first character
// most significant: 0 "_" (and every other character), 1-26 a-z, 27-36 0-9.
#include <cstdint>
#include <string>

namespace tvk::quellmark::core::stringtools::general {

class UserhashTools {
public:
    static constexpr const char* ALPHABET = "_abcdefghijklmnopqrstuvwxyz0123456789";
    // 37^0 .. 37^11.
    static const int64_t POWERS[12];

    // 1 .. 37^12 - 1 and not ending in "_".
    static bool IsValidUserhash(int64_t hash);
    static int64_t ToUserhash(const std::string& name);
    // Lower-case letters, digits and "_"; empty for an invalid hash.
    static std::string ToRawUsername(int64_t hash);
    static std::string FromUserhash(int64_t hash) { return ToRawUsername(hash); }
    // "_" as a no-break space, the first character and each one after a space
    // upper-cased; empty for an invalid hash.
    static std::string ToScreenName(int64_t hash);
    static std::string ToRawUsername(const std::string& name) { return ToRawUsername(ToUserhash(name)); }
    static std::string ToScreenName(const std::string& name) { return ToScreenName(ToUserhash(name)); }
    // -1, 0 or 1 in the alphabet's order of the characters.
    static int CompareUserhashes(int64_t a, int64_t b);
};

}  // namespace tvk::quellmark::core::stringtools::general
