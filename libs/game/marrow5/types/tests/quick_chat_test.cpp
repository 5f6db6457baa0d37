/*
 * Feeds hand-written category and phrase records through the two quick chat lists and checks
 * lookups, text splitting, dynamic commands and the list of phrases. A test puts packets into
 * m_files, then asks a list for a record by id, which decodes it at that point. Phrase text is cut
 * at '<' marks, and the gaps are filled with values read from a received packet; in the other
 * direction values are packed into a packet to send.
 */
#include "game/marrow5/types/quick_chat.h"

#include <gtest/gtest.h>

#include <cstring>

#include "log_capture.h"

namespace tvk::game {
namespace {

Packet Bytes(std::vector<uint8_t> bytes) { return Packet(bytes.data(), bytes.size()); }

// Categories in element 0, phrases in element 1, by record id.
class QuickChatTest : public ::testing::Test {
protected:
    // Declared before the two lists because they are constructed from it. The tests fill it
    // afterwards, so the lists must see the later contents.
    QuickChatFiles m_files{2};
    QuickChatCatTypeList m_categories{m_files};
    QuickChatPhraseTypeList m_phrases{m_files};
};

TEST_F(QuickChatTest, CategoryShortcuts) {
    // Code 2 lists three subcategories as id and shortcut: 12 'a', 15 'b', 20 'a'. The shortcut
    // 'a' occurs twice and the lookup by character gives the first, 12. Code 3 lists one phrase, 9
    // 'x'.
    m_files[0] = {Bytes({1, 'C', 'h', 'a', 't', 0, 2, 3, 0, 12, 'a', 0, 15, 'b', 0, 20, 'a', 3, 1, 0, 9, 'x', 4, 0})};
    const shared_ptr<QuickChatCatType> cat = m_categories.GetQuickChatCatType(0);
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->GetDescription(), "Chat");
    EXPECT_EQ(cat->GetSubCategoryIdByCharacter('a'), 12);
    EXPECT_EQ(cat->GetSubCategoryIdByCharacter('z'), -1);
    // Index 3 is one past the last of the three entries; an index outside the list gives -1 at
    // either end.
    EXPECT_EQ(cat->GetSubCategoryId(3), -1);
    EXPECT_EQ(cat->GetSubCategoryId(-1), -1);
    EXPECT_EQ(cat->GetSubCategoryShortcut(1), 'b');
    EXPECT_EQ(cat->GetPhraseId(0), 9);
    EXPECT_EQ(cat->GetPhraseIdByCharacter('x'), 9);
    EXPECT_EQ(cat->GetPhraseShortcut(1), -1);
    EXPECT_EQ(m_categories.GetQuickChatCatType(0), cat);  // from the cache
    EXPECT_FALSE(m_categories.GetQuickChatCatType(1));    // no file
}

TEST_F(QuickChatTest, TextSplitsAtEveryRunOfMarks) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A run of marks counts as one cut, so "a<<b" has two pieces and not three. A mark at the
    // start or end leaves an empty piece there, which keeps the pieces one more than the gaps
    // between them.
    const Case cases[] = {{"a<b", {"a", "b"}}, {"<b", {"", "b"}}, {"a<", {"a", ""}},
                          {"<", {"", ""}},     {"a<<b", {"a", "b"}}, {"ab", {"ab"}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = {1};
        bytes.insert(bytes.end(), c.text, c.text + std::strlen(c.text));
        // The first 0 ends the string, the second ends the record.
        bytes.insert(bytes.end(), {0, 0});
        QuickChatPhraseType phrase(0, m_phrases);
        Packet p = Bytes(bytes);
        phrase.Decode(p);
        EXPECT_EQ(phrase.GetTextPieces(), c.pieces) << c.text;
    }
}

// A<B<C with COUNTDIALOG (2) and ENUM_STRING (6, two parameters).
TEST_F(QuickChatTest, PhrasesWithDynamicCommands) {
    // Code 3 holds two commands: 2 without parameters, then 6 with parameters 7 and 8. Code 2
    // holds one automatic response, 5, and code 4 turns searching off.
    m_files[1] = {Bytes({1, 'A', '<', 'B', '<', 'C', 0, 3, 2, 0, 2, 0, 6, 0, 7, 0, 8, 2, 1, 0, 5, 4, 0}), Packet()};
    const shared_ptr<QuickChatPhraseType> phrase = m_phrases.GetQuickChatPhraseType(0);
    ASSERT_TRUE(phrase);
    EXPECT_EQ(phrase->GetTextDisplay(), "A...B...C");
    ASSERT_NE(phrase->GetDynamicCommand(0), nullptr);
    EXPECT_EQ(phrase->GetDynamicCommand(0)->id, 2);
    EXPECT_EQ(phrase->GetDynamicCommand(2), nullptr);
    EXPECT_EQ(phrase->GetDynamicCommandParameter(1, 0), 7);
    EXPECT_EQ(phrase->GetDynamicCommandParameter(1, 1), 8);
    EXPECT_EQ(phrase->GetDynamicCommandParameter(1, 2), -1);
    EXPECT_EQ(phrase->GetDynamicCommandParameter(0, 0), -1);
    EXPECT_EQ(phrase->GetAutoResponseId(0), 5);
    EXPECT_EQ(phrase->GetAutoResponseId(1), -1);
    EXPECT_FALSE(phrase->IsSearchable());

    // Two four-byte values, 0x3E8 = 1000 and 7, one for each gap. With no provider set they appear
    // as plain decimal numbers.
    Packet received = Bytes({0, 0, 0x03, 0xE8, 0, 0, 0, 7});
    EXPECT_EQ(phrase->GetText(received), "A1000B7C");
    // The 0xEE filler shows that the leading zeros of the packed 1000 were really written; a
    // zeroed buffer would match there anyway.
    std::vector<uint8_t> buffer(8, 0xEE);
    Packet sent(buffer.data(), buffer.size());
    sent.SetPos(0);
    phrase->PackTransmitValues(sent, {1000, 7});
    EXPECT_EQ(sent.GetPos(), 4u);  // ENUM_STRING sends nothing
    EXPECT_EQ(std::vector<uint8_t>(sent.GetDataPtr(), sent.GetDataPtr() + 4), (std::vector<uint8_t>{0, 0, 3, 0xE8}));

    m_phrases.SetDynamicTextProvider(
        [](const QuickChatDynamicCommand* command, const std::vector<int32_t>&, int32_t value) {
            return std::string(command->name) + "=" + std::to_string(value);
        });
    // A new packet is needed because GetText reads the values out of the one it is given. The
    // provider now supplies the text of both gaps.
    Packet again = Bytes({0, 0, 0, 1, 0, 0, 0, 2});
    EXPECT_EQ(phrase->GetText(again), "ACOUNTDIALOG=1BENUM_STRING=2C");
}

TEST_F(QuickChatTest, ValuesAreNotWrittenPastTheMessage) {
    // Three COUNTDIALOG commands want 12 bytes; the message has room for 6.
    m_files[1] = {Bytes({3, 3, 0, 2, 0, 2, 0, 2, 0})};
    const shared_ptr<QuickChatPhraseType> phrase = m_phrases.GetQuickChatPhraseType(0);
    ASSERT_TRUE(phrase);
    std::vector<uint8_t> buffer(6, 0);
    Packet sent(buffer.data(), buffer.size());
    sent.SetPos(0);
    test::LogCapture log;
    phrase->PackTransmitValues(sent, {1, 2, 3});
    // The first value takes four of the six bytes. The second needs four and finds two, so nothing
    // of it is written and the position stays at 4; the log counts values from 0.
    EXPECT_EQ(sent.GetPos(), 4u);
    EXPECT_TRUE(log.Contains("phrase 0 has no room for value 1"));
}

TEST_F(QuickChatTest, UnknownCommandsReadNoParameters) {
    // Command 3 is not defined; command 4 (STAT_BASE) has one parameter.
    m_files[1] = {Bytes({3, 2, 0, 3, 0, 4, 0, 9, 0})};
    test::LogCapture log;
    const shared_ptr<QuickChatPhraseType> phrase = m_phrases.GetQuickChatPhraseType(0);
    ASSERT_TRUE(phrase);
    EXPECT_TRUE(log.Contains("QuickChatPhraseType: Unknown command in quick chat pack: 3"));
    // Its slot keeps command 0, without parameters.
    ASSERT_NE(phrase->GetDynamicCommand(0), nullptr);
    EXPECT_EQ(phrase->GetDynamicCommand(0)->id, 0);
    EXPECT_EQ(phrase->GetDynamicCommandParameter(0, 0), -1);
    EXPECT_EQ(phrase->GetDynamicCommandParameter(1, 0), 9);
}

TEST_F(QuickChatTest, ThePhraseListHasARowForEveryFile) {
    // Record 1 is an empty packet and still gets a row, so that a row's index equals its phrase
    // id. Record 2 keeps the text decoded before the unknown code 7.
    m_files[1] = {Bytes({1, 'h', 'i', 0, 0}), Packet(), Bytes({1, 'x', '<', 0, 4, 7, 0})};
    test::LogCapture log;
    m_phrases.LoadPhraseList();
    ASSERT_EQ(m_phrases.GetPhraseCount(), 3u);
    const auto& rows = m_phrases.GetPhraseList();
    EXPECT_EQ(rows[0].text, "hi");
    EXPECT_TRUE(rows[0].searchable);
    EXPECT_EQ(rows[1].text, "");
    EXPECT_FALSE(rows[1].searchable);
    EXPECT_EQ(rows[2].text, "x...");
    EXPECT_TRUE(log.Contains("Unrecognised .quickchatphrase config code: 7 in quick chat phrase 2"));
}

}  // namespace
}  // namespace tvk::game
