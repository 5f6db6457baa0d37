/*
 * Turns a typed chat line into an outgoing message and pattern digits into colours. The builder
 * strips at most one colour or pattern prefix and then at most one effect prefix, and writes their
 * numbers ahead of the remaining text. The pattern parser serves the builder, and its indices also
 * select entries of the colour table. The size byte is reserved first and filled in last, so
 * everything written between the two counts towards its limit of 255.
 */
#include "quellclient/chat/chat_helper.h"

#include <algorithm>
#include <cctype>

namespace tvk::quellmark {

// Indexed by the value of a pattern character: '0' picks the first entry, 'a' entry 10 and 'z'
// entry 35. Reordering the table changes the colours of existing patterns.
const uint32_t ChatHelper::PATTERN_COL_TAB[PATTERN_COL_TAB_SIZE] = {
    0xFFFFFF, 0xE40303, 0xFF8C00, 0xFFED00, 0x008026, 0x24408E, 0x732982, 0xFF218C, 0xB55690, 0x5049CC,
    0xA3A3A3, 0xD52D00, 0xEF7627, 0xFCF434, 0x078D70, 0x21B1FF, 0x9B4F96, 0xFFAFC7, 0xD162A4, 0x7BADE3,
    0xFF9A56, 0x26CEAA, 0x73D7EE, 0x9C59D1, 0x98E8C1, 0xB57EDC, 0x2C2C2C, 0x940202, 0x613915, 0xD0C100,
    0x4A8123, 0x0038A8, 0x800080, 0xD60270, 0xA30262, 0x3D1A78, 0x000000,
};

namespace {

// The position in this list is the number sent, so the order is part of the protocol. "yellow:" is
// 0, the same as no prefix, and "rainbow:" is 12.
const char* const COLOUR_PREFIXES[] = {"yellow:", "red:",    "green:",  "cyan:",   "purple:", "white:",  "flash1:",
                                       "flash2:", "flash3:", "glow1:",  "glow2:",  "glow3:",  "rainbow:"};
// Sent as position + 1, since 0 means no effect. The colon keeps "wave:" from matching "wave2:".
const char* const EFFECT_PREFIXES[] = {"wave:", "wave2:", "shake:", "scroll:", "slide:"};
constexpr const char* PATTERN_PREFIX = "pattern";
constexpr size_t PATTERN_PREFIX_LENGTH = 7;

std::string Lower(const std::string& text) {
    std::string out = text;
    // tolower must not be given a negative char, hence the unsigned type. The length in bytes
    // stays the same, so prefix lengths found in the lower-case copy fit the original line.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "0" to "9" give 0 to 9, "a" to "z" give 10 to 35; -1 for anything else.
int32_t ColourIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Reads from after "pattern" up to the colon: "pattern1a:" gives {1, 10}. It fails on a missing
// colon, no index, a foreign character or too many indices, and may then leave some indices
// behind.
bool ChatHelper::GetPatternAsColTabIndices(std::vector<uint8_t>& indices, const std::string& lowerText) {
    indices.clear();
    for (size_t i = PATTERN_PREFIX_LENGTH;; ++i) {
        if (i >= lowerText.size()) return false;
        const char c = lowerText[i];
        if (c == ':') return !indices.empty();
        const int32_t index = ColourIndex(c);
        if (index < 0 || indices.size() >= MAX_PATTERN_INDICES) return false;
        indices.push_back(static_cast<uint8_t>(index));
    }
}

// An empty result means the indices were refused: none, too many, or one outside the table.
std::vector<uint32_t> ChatHelper::CreateColourArray(const std::vector<uint8_t>& indices) {
    std::vector<uint32_t> colours;
    if (indices.empty() || indices.size() > MAX_PATTERN_INDICES) return colours;
    for (const uint8_t index : indices) {
        if (index >= PATTERN_COL_TAB_SIZE) return {};
        colours.push_back(PATTERN_COL_TAB[index]);
    }
    return colours;
}

shared::ClientMessage ChatHelper::BuildChatClientMessage(int32_t mode, std::string&& text, int32_t extra,
                                                         Isaac& outgoing, game::WordPack& wordPack,
                                                         int32_t serverMajorVersion) {
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(CHAT_MESSAGE, outgoing);
    std::string line = std::move(text);

    int32_t colour = 0;
    std::vector<uint8_t> indices;
    const std::string lower = Lower(line);
    bool found = false;
    for (size_t i = 0; i < std::size(COLOUR_PREFIXES); ++i) {
        if (StartsWith(lower, COLOUR_PREFIXES[i])) {
            line.erase(0, std::char_traits<char>::length(COLOUR_PREFIXES[i]));
            colour = static_cast<int32_t>(i);
            found = true;
            break;
        }
    }
    if (!found && StartsWith(lower, PATTERN_PREFIX)) {
        if (GetPatternAsColTabIndices(indices, lower)) {
            // Removes the word, one character per index and the colon: 7 + 2 + 1 for "pattern1a:",
            // whose colour number is 12 + 2 = 14.
            line.erase(0, PATTERN_PREFIX_LENGTH + indices.size() + 1);
            colour = 12 + static_cast<int32_t>(indices.size());
        } else {
            // A failed pattern stays in the text as typed, and leftover indices must not be sent
            // below.
            indices.clear();
            colour = 0;
        }
    }

    int32_t effect = 0;
    // Lowered again because the line has changed. "red:wave:hi" gives colour 1 and effect 1, while
    // "wave:red:hi" keeps "red:" in its text.
    const std::string lowerRest = Lower(line);
    for (size_t i = 0; i < std::size(EFFECT_PREFIXES); ++i) {
        if (StartsWith(lowerRest, EFFECT_PREFIXES[i])) {
            line.erase(0, std::char_traits<char>::length(EFFECT_PREFIXES[i]));
            effect = static_cast<int32_t>(i) + 1;
            break;
        }
    }

    core::SuperPacket& p = message.p;
    // Holds the place of the size byte; start is taken after it, so the size doesn't count itself.
    p.p1(0);
    const uint64_t start = p.GetPos();
    p.p1(mode);
    p.p1(colour);
    p.p1(effect);
    // Servers up to 213 get the colour number without the indices.
    if (!indices.empty() && serverMajorVersion > 213)
        for (const uint8_t index : indices) p.p1(index);
    // The length byte caps the payload at 255 bytes: a line too long to fit is
    // cut, character by character, rather than sent with a wrong length.
    const uint64_t textStart = p.GetPos();
    // Mode 3 adds one byte after the text, so room for it is kept while the text is cut.
    const uint64_t tail = mode == 3 ? 1 : 0;
    for (;;) {
        wordPack.PackUTF8AsCP1252(p, line);
        if (p.GetPos() + tail - start <= 255 || line.empty()) break;
        // Goes back to where the text began, so the next, shorter try overwrites this one.
        p.SetPos(textStart);
        // One whole character: its continuation bytes, then its lead byte.
        while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
        if (!line.empty()) line.pop_back();
    }
    if (mode == 3) p.p1(extra);
    p.pSize1(static_cast<unsigned char>(p.GetPos() - start));
    return message;
}

}  // namespace tvk::quellmark
