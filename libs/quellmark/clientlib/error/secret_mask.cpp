/*
 * Scrubs text in two passes and also answers whether a single name denotes a credential. The first
 * pass cuts the query and fragment out of web addresses; the second walks that result word by
 * word, copying what it does not recognise and writing the mask over tokens, opaque runs and
 * values that follow a credential key. The second pass and the name test share the same two lists,
 * which are in lower case, so a name has to be lowered before the lookup. No state is kept between
 * calls.
 */
#include "quellmark/clientlib/error/secret_mask.h"

#include <cctype>

namespace tvk::quellmark {

namespace {

// Parts of a key name that mark its value as a credential.
const char* const SECRET_STEMS[] = {"password", "passwd", "passphrase", "pwd",        "token",
                                    "secret",   "auth",   "session",    "cookie",     "credential",
                                    "apikey",   "api_key", "api-key",   "privatekey", "private_key"};
// Whole key names that do.
const char* const SECRET_WORDS[] = {"pass", "otp", "totp", "pin", "sid", "jwt"};

// "-" and "_" belong to a word so that "api-key" and "private_key" reach the lookup in one piece.
// The cast matters for bytes above 127: where char is signed they are negative, and <cctype>
// functions are undefined for such values.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
// Where a value ends.
bool IsValueEnd(char c) {
    return IsSpace(c) || IsQuote(c) || c == '&' || c == ';' || c == ',' || c == ')' || c == ']' || c == '}' ||
           c == '<' || c == '>';
}
// Where a web address ends.
bool IsUrlEnd(char c) { return IsSpace(c) || IsQuote(c) || c == '<' || c == '>'; }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects lower case. Stems match anywhere, so "clienttoken" is caught by "token"; the short words
// must match the whole name, since "pin" also occurs in "spinning" and "sid" in "inside".
bool NamesSecret(const std::string& lowerWord) {
    for (const char* stem : SECRET_STEMS) {
        if (lowerWord.find(stem) != std::string::npos) return true;
    }
    for (const char* word : SECRET_WORDS) {
        if (lowerWord == word) return true;
    }
    return false;
}

// Both kinds of character are required, so a 40-digit number or a long identifier without digits
// stays readable.
bool IsOpaqueRun(std::string_view word) {
    if (word.size() < OPAQUE_RUN_LENGTH) return false;
    bool letter = false;
    bool digit = false;
    for (char c : word) {
        letter = letter || std::isalpha(static_cast<unsigned char>(c));
        digit = digit || std::isdigit(static_cast<unsigned char>(c));
    }
    return letter && digit;
}

// Returns `from` itself when no value starts there; callers compare the two to detect an empty
// value.
size_t ValueEnd(std::string_view text, size_t from) {
    while (from < text.size() && !IsValueEnd(text[from])) ++from;
    return from;
}

// Replaces the query and fragment of every "scheme://..." address.
std::string MaskUrlQueries(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t scheme = text.find("://", pos);
        if (scheme == std::string_view::npos) break;
        size_t end = scheme + 3;
        while (end < text.size() && !IsUrlEnd(text[end])) ++end;
        size_t cut = scheme + 3;
        while (cut < end && text[cut] != '?' && text[cut] != '#') ++cut;
        out.append(text.substr(pos, cut - pos));
        if (cut < end) {
            out.push_back(text[cut]);
            out.append(SECRET_MASK);
        }
        pos = end;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string MaskSecrets(std::string_view input) {
    // Addresses go first because the word scan has no notion of a query. `text` is a view into
    // this string, so the string must live as long as the scan.
    const std::string urlsMasked = MaskUrlQueries(input);
    const std::string_view text(urlsMasked);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!IsWordChar(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        size_t j = i;
        while (j < text.size() && IsWordChar(text[j])) ++j;
        const std::string_view word = text.substr(i, j - i);
        const std::string lower = Lower(word);

        // A JSON web token: "eyJ" and dot-joined base64url segments.
        if (word.substr(0, 3) == "eyJ") {
            // This has to come before the opaque-run test, which sees one word only and would stop
            // at the first dot. A dot is taken only when a word character follows, so "eyJa.b.c."
            // becomes "***." and keeps its full stop.
            while (j + 1 < text.size() && text[j] == '.' && IsWordChar(text[j + 1])) {
                ++j;
                while (j < text.size() && IsWordChar(text[j])) ++j;
            }
            out.append(SECRET_MASK);
            i = j;
            continue;
        }
        if (IsOpaqueRun(word)) {
            out.append(SECRET_MASK);
            i = j;
            continue;
        }
        if (lower == "bearer") {
            size_t v = j;
            while (v < text.size() && IsSpace(text[v])) ++v;
            const size_t end = ValueEnd(text, v);
            out.append(word);
            // Needs a blank and then a non-empty value; otherwise only the word is copied and the
            // scan resumes right behind it. The original spelling is written out, not the lowered
            // one.
            if (v > j && end > v) {
                out.append(text.substr(j, v - j));
                out.append(SECRET_MASK);
                i = end;
            } else {
                i = j;
            }
            continue;
        }
        if (NamesSecret(lower)) {
            // key, optional quotes and blanks, "=" or ":", optional blanks and quotes, value
            size_t k = j;
            while (k < text.size() && (IsSpace(text[k]) || IsQuote(text[k]))) ++k;
            // Without "=" or ":" the name is ordinary prose, so "token expired" is kept. For
            // "auth":"x" in quotes, the skipping on both sides of the colon puts `k` on the x; the
            // quotes are copied with the key, and the closing one is left to the main loop.
            if (k < text.size() && (text[k] == '=' || text[k] == ':')) {
                ++k;
                while (k < text.size() && (IsSpace(text[k]) || IsQuote(text[k]))) ++k;
                size_t end = ValueEnd(text, k);
                if (end > k) {
                    // "Authorization: Bearer abc" and "Basic abc": the scheme word is kept, its
                    // credential masked.
                    const std::string scheme = Lower(text.substr(k, end - k));
                    // In "Authorization: Bearer abc" `k` is 15 and `end` 21, the blank after the
                    // scheme; moving on gives 22 and 25, so "abc" is masked. Otherwise the value
                    // would end at that blank and the mask would replace "Bearer" instead.
                    if ((scheme == "bearer" || scheme == "basic") && end < text.size() && text[end] == ' ') {
                        out.append(text.substr(i, end + 1 - i));
                        k = end + 1;
                        end = ValueEnd(text, k);
                    } else {
                        out.append(text.substr(i, k - i));
                    }
                    out.append(SECRET_MASK);
                    i = end;
                    continue;
                }
            }
        }
        out.append(word);
        i = j;
    }
    return out;
}

// Dashes are removed because the short words match only as a whole: "-pin" has to become "pin". A
// name that is empty or made of dashes alone gives false.
bool IsSecretName(std::string_view name) {
    while (!name.empty() && name.front() == '-') name.remove_prefix(1);
    return !name.empty() && NamesSecret(Lower(name));
}

}  // namespace tvk::quellmark
