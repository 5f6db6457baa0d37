/*
 * Converts names to 64-bit base-37 numbers and back, and orders those numbers as text. ToUserhash
 * maps many spellings to one number without trailing zero digits; IsValidUserhash tests for that
 * form, and the decoders return empty text when it fails.
 */
#include "quellmark/torvik3/core/utils/userhash_tools.h"

namespace tvk::quellmark::core::stringtools::general {

namespace {

constexpr int64_t kPow11 = 177917621779460413LL;
constexpr int64_t kLimit = 6582952005840035280LL;  // 37^12 - 1

int DigitOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= '0' && c <= '9') return c - '0' + 27;
    return 0;
}

}  // namespace

const int64_t UserhashTools::POWERS[12] = {1LL,
                                           37LL,
                                           1369LL,
                                           50653LL,
                                           1874161LL,
                                           69343957LL,
                                           2565726409LL,
                                           94931877133LL,
                                           3512479453921LL,
                                           129961739795077LL,
                                           4808584372417849LL,
                                           kPow11};

bool UserhashTools::IsValidUserhash(int64_t hash) {
    return hash >= 1 && hash <= kLimit && hash % 37 != 0;
}

int64_t UserhashTools::ToUserhash(const std::string& name) {
    int64_t h = 0;
    for (unsigned char c : name) {
        h = h * 37 + DigitOf(c);
        // From 37^11 on, h already holds 12 digits and a further multiplication by 37 could leave
        // the int64_t range, so the rest of the name is ignored. Leading zero digits do not count
        // towards the 12.
        if (h >= kPow11) break;
    }
    while (h != 0 && h % 37 == 0) h /= 37;
    return h;
}

std::string UserhashTools::ToRawUsername(int64_t hash) {
    if (!IsValidUserhash(hash)) return std::string();
    char reversed[12];
    int n = 0;
    while (hash != 0 && n < 12) {
        // Digits come out last character first: 39 gives b (39 % 37 = 2), then a (39 / 37 = 1).
        reversed[n++] = ALPHABET[hash % 37];
        hash /= 37;
    }
    std::string out;
    out.reserve(size_t(n));
    while (n > 0) out += reversed[--n];
    return out;
}

std::string UserhashTools::ToScreenName(int64_t hash) {
    const std::string raw = ToRawUsername(hash);
    std::string out;
    out.reserve(raw.size() * 2);
    bool upper = true;
    for (char c : raw) {
        if (c == '_') {
            out += "\xC2\xA0";
            upper = true;
            continue;
        }
        // A digit also uses up the pending capital, so "1ab" stays "1ab".
        out += (upper && c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        upper = false;
    }
    return out;
}

// Scales both hashes to 12 digits so that first characters weigh the same: b (2) becomes 2 * 37^11
// and ab (39) becomes 39 * 37^10, which is smaller.
int UserhashTools::CompareUserhashes(int64_t a, int64_t b) {
    auto extend = [](int64_t h) {
        // Multiplying zero never reaches kPow11, so without this the loop below would not end.
        if (h <= 0) return h;
        while (h < kPow11) h *= 37;
        return h;
    };
    const int64_t x = extend(a);
    const int64_t y = extend(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace tvk::quellmark::core::stringtools::general
