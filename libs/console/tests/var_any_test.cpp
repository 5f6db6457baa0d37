#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/var_any.h"
#include "tvl/string/base64.h"

namespace tvk::console {
namespace {

std::string Base64Of(const std::string& bytes) {
    std::string out;
    Base64::Instance().Encode(out, bytes.data(), bytes.size());
    return out;
}

TEST(VarAny, EncodesNameLengthAndBytesAsBase64) {
    const VarAny value("Coord", "\x01\x02\x03", 3);
    ASSERT_TRUE(value.Valid());
    std::string encoded = "prefix:";
    value.Encode(encoded);
    EXPECT_EQ(encoded, "prefix:" + Base64Of(std::string("Coord\0\x03\x01\x02\x03", 10)));

    VarAny decoded;
    ASSERT_TRUE(decoded.Decode(StringView(encoded).substr(7)));
    EXPECT_EQ(decoded, value);
    EXPECT_EQ(std::string(decoded.GetTypeName()), "Coord");
}

TEST(VarAny, LongestNameAndDataRoundTrip) {
    const std::string name(31, 'n');
    const std::string data(31, '\xAB');
    const VarAny value(name, data.data(), data.size());
    std::string encoded;
    value.Encode(encoded);
    VarAny decoded;
    ASSERT_TRUE(decoded.Decode(encoded));
    EXPECT_EQ(decoded, value);
}

TEST(VarAny, DecodeRejectsBadStoredForms) {
    const std::string cases[] = {
        Base64Of(std::string("T\0\x20", 3) + std::string(32, 'x')),  // length 32
        Base64Of(std::string("T\0\x05xy", 5)),                       // fewer bytes than the length
        Base64Of(std::string("T\0\x00", 3)),                         // no data: not valid
        Base64Of(std::string("\0\x01x", 3)),                         // no type name
        Base64Of(std::string(40, 'n') + std::string("\0\x01x", 3)),  // name too long
        Base64Of("unterminated"),
        "!!!!",
        "",
    };
    for (const std::string& text : cases) {
        VarAny value("Old", "z", 1);
        EXPECT_FALSE(value.Decode(text)) << text;
        EXPECT_FALSE(value.Valid()) << text;
    }
}

TEST(VarAny, ValidityNeedsANameAndData) {
    EXPECT_FALSE(VarAny().Valid());
    EXPECT_FALSE(VarAny("T", nullptr, 0).Valid());
    EXPECT_FALSE(VarAny("", "x", 1).Valid());
    EXPECT_EQ(VarAny(std::string(40, 't'), "x", 1).GetTypeName().size(), 31u);
}

}  // namespace
}  // namespace tvk::console
