#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hal/http/json_response.h"
#include "log_capture.h"

namespace tvk::http {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(DecodeJSONResponse, ConvertsWindows1252TextToUtf8) {
    Json::Value value;
    // 0xE9 is e-acute, 0x80 the euro sign; a trailing zero (a footer) is ignored.
    std::vector<uint8_t> bytes = Bytes("{\"name\":\"caf\xE9\",\"price\":\"\x80 5\",\"n\":3}");
    bytes.push_back(0);
    ASSERT_TRUE(DecodeJSONResponseFromArray(value, bytes));
    EXPECT_EQ(value["name"].asString(), "caf\xC3\xA9");
    EXPECT_EQ(value["price"].asString(), "\xE2\x82\xAC 5");
    EXPECT_EQ(value["n"].asInt(), 3);
}

TEST(DecodeJSONResponse, MalformedInputIsLoggedAndLeavesNull) {
    for (const char* text : {"{\"a\":", "not json", ""}) {
        test::LogCapture log;
        Json::Value value(42);
        EXPECT_FALSE(DecodeJSONResponseFromArray(value, Bytes(text))) << text;
        EXPECT_TRUE(value.isNull()) << text;
        EXPECT_TRUE(log.Contains("Error - Could not parse provided input: ")) << text;
    }
}

TEST(DecodeJSONResponse, DocumentsNestedTooDeepAreRefusedNotParsed) {
    // The parser itself would abort the process on these.
    for (const std::string& text : {std::string(5000, '['), std::string(MAX_JSON_DEPTH + 1, '{')}) {
        test::LogCapture log;
        Json::Value value(42);
        EXPECT_FALSE(DecodeJSONResponseFromArray(value, Bytes(text)));
        EXPECT_TRUE(value.isNull());
        EXPECT_TRUE(log.Contains("nested deeper than"));
    }
    // Brackets inside strings do not count; the deepest allowed document parses.
    Json::Value value;
    const std::string brackets = "[\"" + std::string(1000, '[') + "\\\"{\"]";
    ASSERT_TRUE(DecodeJSONResponseFromArray(value, Bytes(brackets)));
    EXPECT_EQ(value[0].asString(), std::string(1000, '[') + "\"{");
    const std::string deepest = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    EXPECT_TRUE(DecodeJSONResponseFromArray(value, Bytes(deepest)));
}

TEST(DecodeJSONResponse, CommentsHideNoBracketsFromTheDepthCount) {
    const std::string deep(5000, '[');
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        // A quote or a closing bracket in a comment would have hidden the
        // brackets after it: the parser, which takes comments, aborts there.
        {"a quote in a line comment", "[// \"\n" + deep, false},
        {"a quote in a block comment", "[/* \" */" + deep, false},
        {"closing brackets in a line comment", "[[// ]]]]\r" + deep, false},
        {"closing brackets in a block comment", "[/* ]]]] */" + deep, false},
        {"a line comment ended by a carriage return", "[//\r" + deep, false},
        // Brackets in comments open nothing either.
        {"brackets in comments", "[// " + deep + "\n1 /* " + deep + " */]", true},
        {"a comment never closed", "[1 /* " + deep, false},
        {"a slash alone", "[1 /", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Json::Value value(42);
        EXPECT_EQ(DecodeJSONResponseFromArray(value, Bytes(c.text)), c.parses);
        if (c.parses) {
            EXPECT_EQ(value[0].asInt(), 1);
        } else {
            EXPECT_TRUE(value.isNull());
        }
    }
}

}  // namespace
}  // namespace tvk::http
