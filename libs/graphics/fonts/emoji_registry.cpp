#include "graphics/fonts/emoji_registry.h"

#include <algorithm>

namespace tvk {

bool EmojiRegistry::IsEmojiPrefix(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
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

void EmojiRegistry::UpdatePrefixes() {
    m_shortestLength = NO_LENGTH;
    m_prefixes.clear();
    for (const auto& [name, sprite] : m_emojis) {
        m_shortestLength = std::min(m_shortestLength, int32_t(name.size()));
        if (m_prefixes.find(name.front()) == std::string::npos) m_prefixes.push_back(name.front());
    }
}

}  // namespace tvk
