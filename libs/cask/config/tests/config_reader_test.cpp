/*
 * Checks how ConfigReader cuts a document into parameters and headers, how it numbers lines and
 * where its cursor stands after each call. Walk alternates the two reads, parameters until a null
 * one and then a header, so a table of small documents can be compared as flat lists of strings.
 * The other tests step the reader by hand.
 */
#include "cask/config/config_reader.h"

#include <gtest/gtest.h>

namespace tvk::quellmark {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// What a walk of the whole document sees: parameters as "name|value@line",
// headers as themselves.
std::vector<std::string> Walk(ConfigReader& reader) {
    std::vector<std::string> seen;
    for (;;) {
        for (ConfigParameter p = reader.NextParameter(); !p.IsNull(); p = reader.NextParameter()) {
            seen.push_back(p.m_name + "|" + p.m_value + "@" + std::to_string(p.m_lineNo));
        }
        const std::string header = reader.NextHeader();
        if (header.empty()) break;
        seen.push_back(header);
    }
    return seen;
}

TEST(ConfigReader, CutsLinesAndDropsBlankAndCommentLines) {
    struct Case {
        const char* document;
        std::vector<std::string> seen;
    };
    // Line numbers start at 0. A run of line ends counts as one break, while comments and headers
    // each take a number.
    const Case cases[] = {
        {"a=1\r\nb=2\r\n", {"a|1@0", "b|2@1"}},
        {"\r\n\r\n  a = 1 \n\n\n\r\r b\n", {"a|1@0", "b|@1"}},  // runs of line ends, a bare word
        {"# note\n/ note\n  #indented\na=1", {"a|1@3"}},          // comments keep their line numbers
        {"a=x=y\n", {"a|x=y@0"}},                                  // only the first "=" splits
        {"   \n\t\n", {}},
        {"p=1\n[one]\nq=2\n [two] \n#c\n", {"p|1@0", "[one]", "q|2@2", "[two]"}},
        {"[]\n[x\nx]\n", {"[]", "[x|@1", "x]|@2"}},  // "[]" is a header; half brackets are not
        {"", {}},
    };
    for (const Case& c : cases) {
        ConfigReader reader(Bytes(c.document));
        EXPECT_EQ(Walk(reader), c.seen) << c.document;
    }
}

TEST(ConfigReader, AParameterReadStopsAtAHeaderWithoutTakingIt) {
    ConfigReader reader(Bytes("a=1\n[s]\nb=2\n"));
    EXPECT_EQ(reader.NextParameter().m_name, "a");
    EXPECT_TRUE(reader.NextParameter().IsNull());
    // Asked twice, because the null result must leave the cursor on the header.
    EXPECT_TRUE(reader.NextParameter().IsNull());
    EXPECT_EQ(reader.LineNo(), 1u);
    EXPECT_EQ(reader.FindNextHeaderLine(), 1u);
    EXPECT_EQ(reader.NextHeader(), "[s]");
    EXPECT_EQ(reader.GetPreviousLine(), "[s]");
    // With no header ahead, the search answers the line count as its end mark.
    EXPECT_EQ(reader.FindNextHeaderLine(), reader.LineCount());
    // A failed header search still moves the cursor to the end, past the unread b=2.
    EXPECT_EQ(reader.NextHeader(), "");
    EXPECT_EQ(reader.LineNo(), reader.LineCount());
    reader.reset();
    EXPECT_EQ(reader.NextParameter().m_line, "a=1");
}

TEST(ConfigReader, InsertedLinesAndTheCurrentSection) {
    ConfigReader reader(std::vector<std::string> {"[s]", "a=1", "b=2", "[t]", "c=3"});
    EXPECT_EQ(reader.NextHeader(), "[s]");
    // The list runs from the line before the cursor up to the next header, which is why it opens
    // with the header just read.
    EXPECT_EQ(reader.GetCurrentConfig(), (std::vector<std::string> {"[s]", "a=1", "b=2"}));
    // The trimmed line goes in at the cursor, which then steps past it, so the next parameter read
    // is a and not new.
    reader.InsertLine(" new=0 ");
    EXPECT_EQ(reader.GetPreviousLine(), "new=0");
    EXPECT_EQ(reader.LineCount(), 6u);
    EXPECT_EQ(reader.NextParameter().m_name, "a");
    EXPECT_EQ(reader.GetCurrentConfig(), (std::vector<std::string> {"a=1", "b=2"}));
}

}  // namespace
}  // namespace tvk::quellmark
