/*
 * Chat text is scanned once from left to right, and the emoji names found in it are replaced by
 * sprite tags. Adding or removing names changes the map and then rebuilds the values derived from
 * it. Substitute reads the derived prefix list, so it searches the map only at characters that can
 * begin a name.
 */
#include "graphics/fonts/emoji_registry.h"

#include <algorithm>
#include <cstdio>

namespace tvk {

bool EmojiRegistry::IsEmojiPrefix(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // '<' is left out because Substitute takes it as the start of a tag before it looks for names.
    // Bytes from 0x80 up fall in no range, so no name can begin with a multi-byte UTF-8 character.
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40 && u != '<') || (u >= 0x5B && u <= 0x5F) ||
           (u >= 0x7B && u <= 0x7F);
}

bool EmojiRegistry::Add(const std::string& name, int32_t sprite, int32_t index) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH || !IsEmojiPrefix(name.front())) return false;
    m_emojis.emplace(name, std::make_pair(sprite, index));
    UpdatePrefixes();
    return true;
}

void EmojiRegistry::Remove(const std::string& name) {
    m_emojis.erase(name);
    UpdatePrefixes();
}

void EmojiRegistry::RemoveAll() {
    m_emojis.clear();
    UpdatePrefixes();
}

void EmojiRegistry::Substitute(EmojiText& out, std::string_view text) const {
    out.clear();
    if (m_emojis.empty()) {
        out.append(text);
        return;
    }
    bool inTag = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inTag || c == '<') {
            // A '<' that is never closed keeps this true, so the rest of the text is copied
            // without replacements.
            inTag = c != '>';
            out.push_back(c);
            ++i;
            continue;
        }
        bool replaced = false;
        if (m_prefixes.find(c) != std::string::npos) {
            const std::string_view rest = text.substr(i);
            // The names beginning with c, in byte order.
            for (auto it = m_emojis.lower_bound(std::string(1, c)); it != m_emojis.end() && it->first.front() == c;
                 ++it) {
                // With ":)" and ":))" both held, the text ":))" becomes the tag for ":)" followed
                // by ")", which is then looked up in its turn.
                const std::string& name = it->first;
                if (rest.size() < name.size() || rest.compare(0, name.size(), name) != 0) continue;
                char tag[40];
                const auto [sprite, index] = it->second;
                const int n = index <= 0 ? std::snprintf(tag, sizeof(tag), "<sprite=%d>", sprite)
                                         : std::snprintf(tag, sizeof(tag), "<sprite=%d,%d>", sprite, index);
                out.append(tag, size_t(n));
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out.push_back(c);
            ++i;
        }
    }
}

void EmojiRegistry::UpdatePrefixes() {
    m_shortestLength = NO_LENGTH;
    m_prefixes.clear();
    for (const auto& [name, sprite] : m_emojis) {
        m_shortestLength = std::min(m_shortestLength, int32_t(name.size()));
        if (m_prefixes.find(name.front()) == std::string::npos) m_prefixes.push_back(name.front());
    }
}

}  // namespace tvk
