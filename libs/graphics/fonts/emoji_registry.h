#pragma once
// The emoji names that chat text turns into sprite tags: each name (up to
// 10 bytes, starting with a punctuation character) stands for a sprite and
// its sub-image. The first characters of all names and the shortest name's
// length let a scanner skip text that cannot hold a name.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "tvl/fixed_string.h"

namespace tvk {

// The substituted text: room for a chat line and its tags before it
// allocates; nothing is ever cut.
using EmojiText = fixed_string<512>;

class EmojiRegistry {
public:
    static constexpr size_t MAX_NAME_LENGTH = 10;
    static constexpr int32_t NO_LENGTH = 2147483647;

    // False for an empty or over-long name and for one whose first character
    // is no prefix; a name already held keeps its old entry (and is true).
    bool Add(const std::string& name, int32_t sprite, int32_t index);
    void Remove(const std::string& name);
    void RemoveAll();

    // "!" to "/", ":" to "@" but "<", "[" to "_" and "{" to 0x7F.
    static bool IsEmojiPrefix(char c);
    bool GetAutoChatLine() const { return m_autoChatLine; }
    void SetAutoChatLine(bool on) { m_autoChatLine = on; }

    // Every name in the text outside markup tags becomes "<sprite=S>", or
    // "<sprite=S,I>" for an index above 0; tags are copied untouched. Of two
    // names where one begins the other, the shorter is tried first.
    void Substitute(EmojiText& out, std::string_view text) const;

    const std::map<std::string, std::pair<int32_t, int32_t>>& GetEmojis() const { return m_emojis; }
    const std::string& GetPrefixes() const { return m_prefixes; }
    int32_t GetShortestLength() const { return m_shortestLength; }

private:
    void UpdatePrefixes();

    std::map<std::string, std::pair<int32_t, int32_t>> m_emojis;
    std::string m_prefixes;
    int32_t m_shortestLength = NO_LENGTH;
    bool m_autoChatLine = false;
};

}  // namespace tvk
