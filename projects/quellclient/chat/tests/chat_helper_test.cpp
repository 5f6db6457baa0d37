// Outgoing chat: colour and effect prefixes, colour patterns, the server
// version gate on pattern bytes, the extra byte of mode 3 and the length cap.
#include "quellclient/chat/chat_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;

// Two ciphers made from the same seed give the same stream, which lets Build predict the
// enciphered header.
const std::array<int, 4> SEED = {7, 7, 7, 7};

struct Decoded {
    uint8_t header = 0;
    int length = 0;
    int mode = 0;
    int colour = 0;
    int effect = 0;
    std::vector<uint8_t> pattern;
    std::string text;
    std::vector<uint8_t> after;  // bytes behind the packed text
};

class ChatHelperTest : public ::testing::Test {
protected:
    // All 256 table entries are 8, which makes each packed character take one byte, so the tests
    // can work out lengths by hand. m_table is declared before m_pack because m_pack is built from
    // it.
    ChatHelperTest() : m_table(std::vector<unsigned char>(256, 8)), m_pack(m_table) {}

    // Builds a message and takes it apart again, checking on the way what holds for every message:
    // its type, header and length byte.
    Decoded Build(int mode, const std::string& text, int extra, int serverMajor = 216) {
        Isaac cipher(SEED);
        Isaac reference(SEED);
        shared::ClientMessage message =
            ChatHelper::BuildChatClientMessage(mode, std::string(text), extra, cipher, m_pack, serverMajor);
        EXPECT_EQ(message.GetType(), ClientProt::MESSAGE_PUBLIC);
        const unsigned char* bytes = message.p.GetDataPtr();
        const uint64_t end = message.p.GetPos();
        Decoded d;
        d.header = bytes[0];
        // The sum wraps to one byte, as the header does in the packet.
        EXPECT_EQ(d.header, uint8_t(37 + reference.TakeNextValue()));
        d.length = bytes[1];
        // The length leaves out the header and the length byte itself.
        EXPECT_EQ(static_cast<uint64_t>(d.length), end - 2);
        d.mode = bytes[2];
        d.colour = bytes[3];
        d.effect = bytes[4];
        uint64_t pos = 5;
        // Colours above 12 are patterns, and the excess is the number of index bytes: 16 means
        // four. Servers up to 213 get none, so the packed text then starts at once.
        if (d.colour > 12 && serverMajor > 213)
            for (int i = 0; i < d.colour - 12; ++i) d.pattern.push_back(bytes[pos++]);
        BucketPacket rest(bytes + pos, end - pos);
        EXPECT_TRUE(m_pack.UnpackCP1252AsUTF8(d.text, rest));
        for (uint64_t i = rest.GetPos(); i < rest.GetSize(); ++i) d.after.push_back(rest.GetDataPtr()[i]);
        return d;
    }

    BucketPacket m_table;
    game::WordPack m_pack;
};

TEST_F(ChatHelperTest, PrefixesAreReadInOrderAndCutFromTheText) {
    struct Case {
        const char* typed;
        int colour;
        int effect;
        const char* text;
    };
    // Prefixes match in any letter case, but the remaining text keeps its own, as "Hi" shows. An
    // unknown word such as "blue:" stays in the text.
    const Case cases[] = {
        {"Red:Wave:hello", 1, 1, "hello"},
        {"Wave:Red:hello", 0, 1, "Red:hello"},  // an effect first hides the colour
        {"wave:red:hello", 0, 1, "red:hello"},
        {"yellow:hello", 0, 0, "hello"},
        {"RAINBOW:slide:Hi", 12, 5, "Hi"},
        {"glow3:wave2:x", 11, 2, "x"},  // "wave2:" is not read as "wave:"
        {"flash1:", 6, 0, ""},
        {"blue:hello", 0, 0, "blue:hello"},
        {"plain words", 0, 0, "plain words"},
    };
    for (const Case& c : cases) {
        const Decoded d = Build(0, c.typed, -1);
        EXPECT_EQ(d.colour, c.colour) << c.typed;
        EXPECT_EQ(d.effect, c.effect) << c.typed;
        EXPECT_EQ(d.text, c.text) << c.typed;
        EXPECT_TRUE(d.after.empty()) << c.typed;
    }
}

TEST_F(ChatHelperTest, PatternsCarryTheirIndicesToNewServersOnly) {
    const Decoded d = Build(0, "pattern12ab:hi", -1);
    // Four index characters give 12 + 4; letters continue after 9, so a is 10 and b is 11.
    EXPECT_EQ(d.colour, 16);
    EXPECT_EQ(d.pattern, (std::vector<uint8_t> {1, 2, 10, 11}));
    EXPECT_EQ(d.text, "hi");
    const Decoded old = Build(0, "Pattern12AB:hi", -1, 213);
    EXPECT_EQ(old.colour, 16);
    EXPECT_EQ(old.text, "hi");  // no index bytes in front of the text
    // Mode, colour and effect take three bytes, the packed text's own length one, and "hi" two.
    EXPECT_EQ(old.length, 3 + 1 + 2);
}

TEST_F(ChatHelperTest, MalformedPatternsFallBackToColourZero) {
    // In order: no index, nine indices, a space among them, no colon, and the bare word. Each is
    // sent whole as plain text.
    for (const char* typed : {"pattern:", "pattern123456789:hi", "pattern12 :hi", "pattern12", "pattern"}) {
        const Decoded d = Build(0, typed, -1);
        EXPECT_EQ(d.colour, 0) << typed;
        EXPECT_TRUE(d.pattern.empty()) << typed;
        EXPECT_EQ(d.text, typed);
    }
    // Filled beforehand to show that a failed parse also empties the vector.
    std::vector<uint8_t> indices = {9};
    EXPECT_FALSE(ChatHelper::GetPatternAsColTabIndices(indices, "pattern:"));
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(ChatHelper::GetPatternAsColTabIndices(indices, "pattern01234567:"));
    EXPECT_EQ(indices.size(), 8u);
}

TEST_F(ChatHelperTest, ModeThreeEndsWithTheExtraByte) {
    // -1 wraps to 255 in a single byte.
    EXPECT_EQ(Build(3, "hi", -1).after, (std::vector<uint8_t> {255}));
    EXPECT_EQ(Build(3, "hi", 7).after, (std::vector<uint8_t> {7}));
    EXPECT_TRUE(Build(2, "hi", 7).after.empty());
    EXPECT_EQ(Build(2, "hi", 7).mode, 2);
}

TEST_F(ChatHelperTest, ALineTooLongForTheLengthByteIsCut) {
    // 301 characters at a byte each cannot fit. The two-byte é at the end must be cut off whole,
    // while the extra byte still follows the text.
    const std::string typed = "red:" + std::string(300, 'a') + "\xC3\xA9";
    const Decoded d = Build(3, typed, 1);
    // A value read from one byte cannot exceed 255; the check that it did not wrap is the
    // comparison with the packet's end in Build.
    EXPECT_LE(d.length, 255);
    EXPECT_EQ(d.colour, 1);
    EXPECT_FALSE(d.text.empty());
    EXPECT_EQ(d.text, std::string(d.text.size(), 'a'));
    EXPECT_EQ(d.after, (std::vector<uint8_t> {1}));
}

TEST(ChatHelperColours, IndicesBecomeTableColours) {
    // 0 and 36 are the first and last valid indices of the 37-entry table.
    EXPECT_EQ(ChatHelper::CreateColourArray({0, 36}), (std::vector<uint32_t> {0xFFFFFF, 0x000000}));
    EXPECT_EQ(ChatHelper::CreateColourArray({1, 10, 35}), (std::vector<uint32_t> {0xE40303, 0xA3A3A3, 0x3D1A78}));
    // Nine indices are one too many and 37 is just past the table; either empties the whole
    // result, not only the bad part.
    EXPECT_TRUE(ChatHelper::CreateColourArray({0, 1, 2, 3, 4, 5, 6, 7, 8}).empty());
    EXPECT_TRUE(ChatHelper::CreateColourArray({0, 37}).empty());
    EXPECT_TRUE(ChatHelper::CreateColourArray({}).empty());
}

}  // namespace
}  // namespace tvk::quellmark
