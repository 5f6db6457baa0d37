/*
 * Checks tvk::Packet, a byte buffer with one position shared by reading and writing, against
 * literal byte sequences, by round trips and at its limits. The tests are mostly tables of cases,
 * with a lambda making the call and a loop comparing the bytes, the position, Ok() and the
 * captured log or assertions. Two kinds of failure are kept apart: reading beyond the data logs
 * once and leaves the packet failed until it is cleared, while writing beyond the capacity raises
 * an assertion. A round trip has to go back with SetPos(0) between writing and reading, since both
 * move the same position.
 */
#include "bytepacking/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "tvl/fixed_string.h"

namespace {

using tvk::Packet;
using Bytes = std::vector<unsigned char>;

// The bytes from the start up to the position, so after a series of writes this is exactly what
// was written.
Bytes Written(const Packet& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos()); }
// The whole storage whatever the position, which also shows bytes beyond the position that a write
// should have left alone.
Bytes All(const Packet& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetSize()); }
// The packet is exactly as long as b and its position starts at 0, so a reader begins at the first
// byte and fails as soon as it needs more than b holds.
Packet Holding(const Bytes& b) { return Packet(b); }

// ---------------------------------------------------------------------------
// Encodings: the bytes each writer produces and the values each reader gives.

TEST(PacketEncoding, WritersAndReadersProduceTheWireForms) {
    // One write into a fresh packet. An empty bytes field means that the value is refused: nothing
    // is written and the position stays at 0.
    struct WriteCase {
        const char* name;
        std::function<void(Packet&)> write;
        Bytes bytes;
        const char* log;  // expected log text, or null for none
    };
    // The smart forms add an offset that sets the top bit of the long form. Unsigned 128 becomes
    // 0x8000 + 128 = 0x8080. Signed values are shifted to start at 0: -64 + 64 = 0x00 in one byte,
    // 64 + 0xC000 = 0xC040 in two. pVarInt puts the low seven bits first: 300 is 2 * 128 + 44,
    // giving 0x2C with the continuation bit, 0xAC, and then 0x02.
    const WriteCase writes[] = {
        {"pSmart1or2(127)", [](Packet& p) { p.pSmart1or2(127); }, {0x7F}, nullptr},
        {"pSmart1or2(128)", [](Packet& p) { p.pSmart1or2(128); }, {0x80, 0x80}, nullptr},
        {"pSmart1or2(32767)", [](Packet& p) { p.pSmart1or2(32767); }, {0xFF, 0xFF}, nullptr},
        {"pSmart1or2(32768)", [](Packet& p) { p.pSmart1or2(32768); }, {}, "pSmart1or2 out of range - val: 32768"},
        {"pSmart1or2s(-64)", [](Packet& p) { p.pSmart1or2s(-64); }, {0x00}, nullptr},
        {"pSmart1or2s(63)", [](Packet& p) { p.pSmart1or2s(63); }, {0x7F}, nullptr},
        {"pSmart1or2s(64)", [](Packet& p) { p.pSmart1or2s(64); }, {0xC0, 0x40}, nullptr},
        {"pSmart1or2s(-16384)", [](Packet& p) { p.pSmart1or2s(-16384); }, {0x80, 0x00}, nullptr},
        {"pSmart1or2s(16384)", [](Packet& p) { p.pSmart1or2s(16384); }, {}, "pSmart1or2s out of range - val: 16384"},
        {"pVarInt(300)", [](Packet& p) { p.pVarInt(300); }, {0xAC, 0x02}, nullptr},
        {"pVarInt(0)", [](Packet& p) { p.pVarInt(0); }, {0x00}, nullptr},
        {"p3", [](Packet& p) { p.p3(0x123456); }, {0x12, 0x34, 0x56}, nullptr},
        {"p6", [](Packet& p) { p.p6(0x123456789ABCLL); }, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, nullptr},
        {"p8 of -2 (sign-extended)", [](Packet& p) { p.p8(-2); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, nullptr},
        {"p2 of a float truncates", [](Packet& p) { p.p2(-1.9f); }, {0xFF, 0xFF}, nullptr},
        {"p4 of a float truncates", [](Packet& p) { p.p4(258.99f); }, {0x00, 0x00, 0x01, 0x02}, nullptr},
        {"p1 of true", [](Packet& p) { p.p1(true); }, {0x01}, nullptr},
        {"pFloat(1.0)", [](Packet& p) { p.pFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}, nullptr},
        {"pX(0x0102030405, 3)", [](Packet& p) { p.pX(0x0102030405LL, 3); }, {0x03, 0x04, 0x05}, nullptr},
        {"pX(1, 0)", [](Packet& p) { p.pX(1, 0); }, {},
         "Illegal number of bytes requested in px() - must be between 1 and 8! Got 0"},
        {"pX(1, 9)", [](Packet& p) { p.pX(1, 9); }, {},
         "Illegal number of bytes requested in px() - must be between 1 and 8! Got 9"},
        {"pStringNoConversion versioned", [](Packet& p) { p.pStringNoConversion("ab", true); },
         {0x00, 'a', 'b', 0x00}, nullptr},
        {"pStringUTF8ToCP1252 euro", [](Packet& p) { p.pStringUTF8ToCP1252("\xE2\x82\xAC", false); },
         {0x80, 0x00}, nullptr},
        {"pStringUTF8ToCP1252 no CP1252 code", [](Packet& p) { p.pStringUTF8ToCP1252("\xE4\xB8\xAD", false); },
         {'?', 0x00}, nullptr},
        {"pStringUTF8ToCP1252 above U+FFFF", [](Packet& p) { p.pStringUTF8ToCP1252("\xF0\x9F\x98\x80", false); },
         {'?', 0x00}, nullptr},
        {"pStringUTF8ToCP1252 e-acute versioned", [](Packet& p) { p.pStringUTF8ToCP1252(std::string("\xC3\xA9"), true); },
         {0x00, 0xE9, 0x00}, nullptr},
    };
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the counts below belong to this write alone.
        tvk::test::LogCapture log;
        Packet p(16);
        c.write(p);
        EXPECT_EQ(Written(p), c.bytes);
        if (c.log) {
            EXPECT_EQ(log.Count(c.log), 1u);
        } else {
            // A value in range must log nothing at all, so an added warning in a writer fails the
            // case as well.
            EXPECT_TRUE(log.Lines().empty());
        }
    }

    // One read from the start of bytes. The position is checked next to the value because several
    // forms choose their own width, and two widths can give the same value, as 00 and 80 00 do for
    // gSmart1Or2Minus1.
    struct ReadCase {
        const char* name;
        Bytes bytes;
        std::function<int64_t(Packet&)> read;
        int64_t value;
        uint64_t pos;
        const char* log;
    };
    // The top bit of the first byte selects the long form and is not part of the value: FF FF FF
    // FF gives 0x7FFFFFFF in gSmart2or4. In the signed variant the short form 7F FF reads as -1,
    // not 32767. gSmart1Or2Minus1 subtracts one after decoding, so 7F gives 127 - 1 = 126. g3s
    // takes its sign from the top bit of the three bytes, so 80 00 00 is -0x800000.
    const ReadCase reads[] = {
        {"gSmart2or4s 7F FF", {0x7F, 0xFF}, [](Packet& p) { return p.gSmart2or4s(); }, -1, 2, nullptr},
        {"gSmart2or4s 80 00 00 05", {0x80, 0x00, 0x00, 0x05}, [](Packet& p) { return p.gSmart2or4s(); }, 5, 4,
         nullptr},
        {"gSmart2or4 FF FF FF FF", {0xFF, 0xFF, 0xFF, 0xFF}, [](Packet& p) { return p.gSmart2or4(); }, 0x7FFFFFFF,
         4, nullptr},
        {"gSmart1Or2Minus1 00", {0x00}, [](Packet& p) { return p.gSmart1Or2Minus1(); }, -1, 1, nullptr},
        {"gSmart1Or2Minus1 80 00", {0x80, 0x00}, [](Packet& p) { return p.gSmart1Or2Minus1(); }, -1, 2, nullptr},
        {"gSmart1Or2Minus1 7F", {0x7F}, [](Packet& p) { return p.gSmart1Or2Minus1(); }, 126, 1, nullptr},
        {"gSmart1or2s 00", {0x00}, [](Packet& p) { return p.gSmart1or2s(); }, -64, 1, nullptr},
        {"gVarInt AC 02", {0xAC, 0x02}, [](Packet& p) { return int64_t(p.gVarInt()); }, 300, 2, nullptr},
        {"g3s 80 00 00", {0x80, 0x00, 0x00}, [](Packet& p) { return p.g3s(); }, -0x800000, 3, nullptr},
        {"gX(9)", {1, 2, 3, 4, 5, 6, 7, 8, 9}, [](Packet& p) { return int64_t(p.gX(9)); }, 0, 0,
         "Illegal number of bytes requested in gx() - must be between 1 and 8! Got 9"},
        {"gX(0)", {1}, [](Packet& p) { return int64_t(p.gX(0)); }, 0, 0,
         "Illegal number of bytes requested in gx() - must be between 1 and 8! Got 0"},
        {"gX(3)", {1, 2, 3}, [](Packet& p) { return int64_t(p.gX(3)); }, 0x010203, 3, nullptr},
    };
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.name);
        tvk::test::LogCapture log;
        Packet p = Holding(c.bytes);
        EXPECT_EQ(c.read(p), c.value);
        EXPECT_EQ(p.GetPos(), c.pos);
        // Holds for the refused byte counts of gX too: they are logged and give 0, but the packet
        // does not count as failed, since the data was not at fault.
        EXPECT_TRUE(p.Ok());
        if (c.log) {
            EXPECT_EQ(log.Count(c.log), 1u);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

// ---------------------------------------------------------------------------
// Every writer read back by its reader, in a packet made exactly the size of
// the value.

TEST(PacketRoundTrip, EveryWriterIsReadBackByItsReader) {
    using W = std::function<void(Packet&, int64_t)>;
    using R = std::function<int64_t(Packet&)>;
    using Width = std::function<uint64_t(int64_t)>;
    // Makes a width function that ignores the value, for the formats whose size is constant.
    auto fixed = [](uint64_t n) { return Width([n](int64_t) { return n; }); };
    // A writer paired with a reader, the values to send through both, and the number of bytes each
    // value must take.
    struct Case {
        const char* name;
        std::vector<int64_t> values;
        Width width;
        W write;
        R read;
    };
    const int64_t i32min = std::numeric_limits<int32_t>::min(), i32max = std::numeric_limits<int32_t>::max();
    const int64_t i64min = std::numeric_limits<int64_t>::min(), i64max = std::numeric_limits<int64_t>::max();
    // A writer such as p2 is paired with both an unsigned and a signed reader, because -1 and
    // 65535 leave the same bytes FF FF. The values of a row must therefore lie in the range of its
    // reader, or they would not come back equal. For 64-bit unsigned readers the value -1 stands
    // for all bits set, as the result is cast back to int64_t.
    std::vector<Case> cases = {
        {"p1/g1", {0, 1, 127, 128, 255}, fixed(1), [](Packet& p, int64_t v) { p.p1(v); },
         [](Packet& p) { return int64_t(p.g1()); }},
        {"p1/g1s", {-128, -1, 0, 1, 127}, fixed(1), [](Packet& p, int64_t v) { p.p1(v); },
         [](Packet& p) { return int64_t(p.g1s()); }},
        {"p2/g2", {0, 1, 255, 256, 32767, 32768, 65535}, fixed(2), [](Packet& p, int64_t v) { p.p2(v); },
         [](Packet& p) { return int64_t(p.g2()); }},
        {"p2/g2s", {-32768, -257, -1, 0, 1, 32767}, fixed(2), [](Packet& p, int64_t v) { p.p2(v); },
         [](Packet& p) { return int64_t(p.g2s()); }},
        {"p3/g3", {0, 1, 0xFFFF, 0x7FFFFF, 0x800000, 0xFFFFFF}, fixed(3), [](Packet& p, int64_t v) { p.p3(v); },
         [](Packet& p) { return int64_t(p.g3()); }},
        {"p3/g3s", {-0x800000, -1, 0, 1, 0x7FFFFF}, fixed(3), [](Packet& p, int64_t v) { p.p3(v); },
         [](Packet& p) { return int64_t(p.g3s()); }},
        {"p4/g4", {0, 1, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL}, fixed(4), [](Packet& p, int64_t v) { p.p4(v); },
         [](Packet& p) { return int64_t(p.g4()); }},
        {"p4/g4s", {i32min, -1, 0, 1, i32max}, fixed(4), [](Packet& p, int64_t v) { p.p4(v); },
         [](Packet& p) { return int64_t(p.g4s()); }},
        {"p6/gX(6)", {0, 1, 0x7FFFFFFFFFFFLL, 0xFFFFFFFFFFFFLL}, fixed(6), [](Packet& p, int64_t v) { p.p6(v); },
         [](Packet& p) { return int64_t(p.gX(6)); }},
        {"p8/g8s", {i64min, -1, 0, 1, i64max}, fixed(8), [](Packet& p, int64_t v) { p.p8(v); },
         [](Packet& p) { return p.g8s(); }},
        {"p8/g8", {0, 1, i64max, -1}, fixed(8), [](Packet& p, int64_t v) { p.p8(v); },
         [](Packet& p) { return int64_t(p.g8()); }},
        {"pT/gT<short>", {-32768, 0, 32767}, fixed(2), [](Packet& p, int64_t v) { p.pT<short>(short(v)); },
         [](Packet& p) { return int64_t(p.gT<short>()); }},
        {"pTPE/gTPE<int>", {i32min, -1, 0, 0x01020304, i32max}, fixed(4),
         [](Packet& p, int64_t v) { p.pTPE<int>(int(v)); }, [](Packet& p) { return int64_t(p.gTPE<int>()); }},
        {"p4PlatformEndian/gTPE", {0, 0x01020304, 0xFFFFFFFFLL}, fixed(4),
         [](Packet& p, int64_t v) { p.p4PlatformEndian(unsigned(v)); },
         [](Packet& p) { return int64_t(p.gTPE<unsigned>()); }},
        {"p2PlatformEndian/gTPE", {0, 0x0102, 0xFFFF}, fixed(2),
         [](Packet& p, int64_t v) { p.p2PlatformEndian((unsigned short)v); },
         [](Packet& p) { return int64_t(p.gTPE<unsigned short>()); }},
        {"pVarInt/gVarInt",
         {0, 1, 127, 128, 300, 16383, 16384, int64_t(1) << 35, i64max, -1},
         [](int64_t v) {
             // One byte for each started group of seven bits: 300 >> 7 is 2, so two bytes. The
             // value goes through uint64_t first, so -1 counts as 64 set bits and needs ten bytes.
             uint64_t n = 1;
             for (uint64_t x = uint64_t(v); x >= 128; x >>= 7) ++n;
             return n;
         },
         [](Packet& p, int64_t v) { p.pVarInt(uint64_t(v)); }, [](Packet& p) { return int64_t(p.gVarInt()); }},
        {"pSmart1or2/gSmart1or2", {0, 1, 127, 128, 255, 32767},
         [](int64_t v) { return uint64_t(v < 128 ? 1 : 2); },
         [](Packet& p, int64_t v) { p.pSmart1or2((unsigned short)v); },
         [](Packet& p) { return int64_t(p.gSmart1or2()); }},
        {"pSmart1or2s/gSmart1or2s", {-16384, -65, -64, -1, 0, 63, 64, 16383},
         [](int64_t v) { return uint64_t(v >= -64 && v <= 63 ? 1 : 2); },
         [](Packet& p, int64_t v) { p.pSmart1or2s(short(v)); },
         [](Packet& p) { return int64_t(p.gSmart1or2s()); }},
    };
    // The lambdas run after this loop has ended, so they capture n by value.
    for (unsigned n = 1; n <= 8; ++n) {
        // The largest value of n bytes, 0xFFFF for n = 2. Eight bytes are handled apart because
        // shifting a 64-bit value by 64 is undefined.
        const uint64_t top = n == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
        // top >> 1 has the highest bit of the n bytes clear and top has it set, so a reader that
        // extended the sign would return a wrong value for the second one.
        cases.push_back({"pX/gX", {0, 1, int64_t(top >> 1), int64_t(top)}, fixed(n),
                         [n](Packet& p, int64_t v) { p.pX(v, n); },
                         [n](Packet& p) { return int64_t(p.gX(int(n))); }});
    }
    for (const Case& c : cases) {
        for (int64_t v : c.values) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
            const uint64_t width = c.width(v);
            // With no spare byte, a writer that needs more than the expected width runs into the
            // capacity check, and a reader that takes too much fails the packet.
            Packet p(width);
            c.write(p, v);
            // Stops the test here, since reading back a value of the wrong width would only add
            // misleading failures.
            ASSERT_EQ(p.GetPos(), width);
            p.SetPos(0);
            EXPECT_EQ(c.read(p), v);
            EXPECT_EQ(p.GetPos(), width);
            EXPECT_TRUE(p.Ok());
        }
    }
}

TEST(PacketRoundTrip, FloatsKeepTheirBitPattern) {
    // Includes values that careless conversion would lose: negative zero, the smallest denormal,
    // the largest finite value and infinity.
    const float values[] = {0.0f, -0.0f, 1.5f, -3.25e-20f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()};
    for (float v : values) {
        // Room for the same value twice, first in the fixed byte order of pFloat and then in the
        // byte order of the platform.
        Packet p(8);
        p.pFloat(v);
        p.pFloatPlatformEndian(v);
        p.SetPos(0);
        const float a = p.gFloat();
        const float b = p.gTPE<float>();
        // Compares bits instead of values, because 0.0f == -0.0f is true and would hide a lost
        // sign.
        EXPECT_EQ(std::memcmp(&a, &v, 4), 0) << v;
        EXPECT_EQ(std::memcmp(&b, &v, 4), 0) << v;
    }
    // A NaN is unequal even to itself, so it is kept out of the table and only has to come back as
    // some NaN.
    Packet nan(4);
    nan.pFloat(std::numeric_limits<float>::quiet_NaN());
    nan.SetPos(0);
    EXPECT_TRUE(std::isnan(nan.gFloat()));
}

TEST(PacketRoundTrip, StringsComeBackAsWritten) {
    // cp1252Length counts characters after conversion, without terminator or version byte. The
    // third case takes ten bytes in UTF-8, as e-acute needs two and the euro sign three, but seven
    // in CP1252.
    struct Case {
        std::string utf8;
        uint64_t cp1252Length;
    };
    const Case cases[] = {
        {"", 0},
        {"hello world", 11},
        {"caf\xC3\xA9 \xE2\x82\xAC" "5", 7},            // e-acute and the euro sign
        {"\xC5\xA0\xE2\x80\x9C\xC5\xB8\xC3\xBF", 4},    // S-caron, left quote, Y-diaeresis, y-diaeresis
    };
    for (const Case& c : cases) {
        for (bool versioned : {false, true}) {
            SCOPED_TRACE(c.utf8 + (versioned ? " versioned" : ""));
            const uint64_t predicted = Packet::predictLengthPStringUTF8ToCP1252(c.utf8, versioned);
            // One byte for the terminator and one more for the leading version byte if there is
            // one, so seven characters take 8 or 9 bytes.
            EXPECT_EQ(predicted, c.cp1252Length + 1 + (versioned ? 1 : 0));
            Packet p(predicted);
            p.pStringUTF8ToCP1252(c.utf8, versioned);
            ASSERT_EQ(p.GetPos(), predicted);
            p.SetPos(0);
            // Filled beforehand to show that the reader replaces the old content and does not
            // append to it.
            std::string out = "stale";
            EXPECT_EQ(p.gStringCP1252ToUTF8(out, versioned), c.cp1252Length);
            EXPECT_EQ(out, c.utf8);
            EXPECT_EQ(p.GetPos(), predicted);

            // The same bytes copied without conversion.
            const std::string raw = "raw \x01\xFF bytes";
            // The byte 0xFF is not valid UTF-8 on its own, so it comes back unchanged only if
            // neither direction converts.
            const uint64_t rawLength = Packet::predictLengthPStringNoConversion(raw, versioned);
            Packet q(rawLength);
            q.pStringNoConversion(raw, versioned);
            q.SetPos(0);
            // Reads into a fixed-capacity string to cover an output type other than std::string.
            // The 12 bytes of raw fit into its 32.
            tvk::fixed_string<32> fixed;
            EXPECT_EQ(q.gStringNoConversion(fixed, versioned), raw.size());
            EXPECT_EQ(std::string(fixed.data(), fixed.size()), raw);
            EXPECT_EQ(q.GetPos(), rawLength);
            EXPECT_TRUE(p.Ok() && q.Ok());
        }
    }
}

TEST(PacketStrings, WriterAndItsPredictionAgreeOnOddUtf8) {
    struct Case {
        std::string utf8;
        Bytes bytes;
    };
    // Input that cannot be converted becomes "?", but how many depends on the sequence: a complete
    // four-byte one gives a single "?", while E2 82 followed by "b" gives one for each of its two
    // bytes. The literals are split before "b" because a hex escape would otherwise take the
    // letter as a further digit. The string with a 0 inside needs its explicit length, or
    // construction would stop at the 0.
    const Case cases[] = {
        {"x\xF0\x9F\x98\x80y", {'x', '?', 'y', 0}},  // above U+FFFF: one "?", never a stray byte
        {"a\xC3", {'a', '?', 0}},                     // cut-off sequence
        {"a\x80" "b", {'a', '?', 'b', 0}},             // stray continuation byte
        {"\xE2\x82" "b", {'?', '?', 'b', 0}},
        {std::string("a\0b", 3), {'a', '?', 'b', 0}},  // a 0 would end the string early
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // The expected bytes include the terminator, as does the prediction. A caller that sizes
        // its packet from the prediction relies on the two agreeing for malformed text too.
        EXPECT_EQ(Packet::predictLengthPStringUTF8ToCP1252(c.utf8, false), c.bytes.size());
        Packet p(16);
        p.pStringUTF8ToCP1252(c.utf8, false);
        EXPECT_EQ(Written(p), c.bytes);
    }
}

TEST(PacketStrings, ReadingConvertsCp1252ToUtf8) {
    struct Case {
        Bytes bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {{0x80, 0}, "\xE2\x82\xAC"},
        {{0xE9, 0}, "\xC3\xA9"},
        {{'a', 0x81, 'b', 0}, "ab"},  // a byte without a character is left out
        {{0x9F, 0xA0, 0}, "\xC5\xB8\xC2\xA0"},
    };
    for (const Case& c : cases) {
        Packet p = Holding(c.bytes);
        EXPECT_EQ(p.gStringCP1252ToUTF8(false), c.utf8);
        Packet q = Holding(c.bytes);
        EXPECT_EQ(q.gStringNoConversion(false), c.utf8);  // this form converts too
        Packet r = Holding(c.bytes);
        std::string raw;
        // The overload with an output argument copies the bytes as they are, unlike the returning
        // one above: E9 stays E9 and the unassigned 0x81 is kept.
        r.gStringNoConversion(raw, false);
        // The last byte of each case is the terminator, which is not part of the string.
        EXPECT_EQ(raw, std::string(c.bytes.begin(), c.bytes.end() - 1));
    }
}

TEST(PacketStrings, BadVersionLogsAndYieldsEmptyOneByteFurther) {
    tvk::test::LogCapture log;
    // The version byte must be 0. With any other value the reader takes just that byte, so the
    // next read would start at the 'a' and not after the string.
    Packet p = Holding({0x01, 'a', 'b', 0});
    std::string out = "stale";
    EXPECT_EQ(p.gStringCP1252ToUTF8(out, true), 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(p.GetPos(), 1u);
    EXPECT_EQ(log.Count("Bad version number in gStringCP1252ToUTF8: 1"), 1u);
    EXPECT_TRUE(p.Ok());  // a logged error, not a failure of the packet

    Packet q = Holding({0x07, 'a', 0});
    std::string raw = "stale";
    EXPECT_EQ(q.gStringNoConversion(raw, true), 0u);
    EXPECT_EQ(raw, "");
    EXPECT_EQ(log.Count("Bad version number in gStringNoConversion: 7"), 1u);
}

TEST(PacketStrings, EmptyStringAdvancesPastTerminatorAndVersion) {
    // The first 0 is an unversioned empty string of one byte. The other two are a version byte and
    // a terminator, which brings the position to 3.
    Packet p = Holding({0x00, 0x00, 0x00});
    std::string out = "stale";
    EXPECT_EQ(p.gStringCP1252ToUTF8(out, false), 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(p.GetPos(), 1u);
    EXPECT_EQ(p.gStringCP1252ToUTF8(out, true), 0u);
    EXPECT_EQ(p.GetPos(), 3u);
}

// ---------------------------------------------------------------------------
// Outside data fails soft.

TEST(PacketSoftFail, EveryReaderOfMissingBytesFailsSoftWithoutATrap) {
    // Each lambda returns 0 only if nothing was delivered: the value itself, the length of a
    // string, or the first element of a destination that was zero before.
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<int64_t(Packet&)> read;
    };
    unsigned char dst[16] = {};
    int32_t ints[4] = {};
    Packet target(1);
    // The count of 1 << 62 is chosen for its product: times four bytes it is 2^64, which wraps to
    // 0 in 64 bits and would pass a check made on the multiplied size.
    const Case cases[] = {
        {"g1 of nothing", {}, [](Packet& p) { return int64_t(p.g1()); }},
        {"g2", {0x01}, [](Packet& p) { return int64_t(p.g2()); }},
        {"g3s", {0x01, 0x02}, [](Packet& p) { return int64_t(p.g3s()); }},
        {"g4", {0x01, 0x02, 0x03}, [](Packet& p) { return int64_t(p.g4()); }},
        {"g8", {1, 2, 3, 4, 5, 6, 7}, [](Packet& p) { return int64_t(p.g8()); }},
        {"gFloat", {1, 2}, [](Packet& p) { return int64_t(p.gFloat()); }},
        {"gTPE", {1, 2}, [](Packet& p) { return int64_t(p.gTPE<int>()); }},
        {"gX(2)", {1}, [](Packet& p) { return int64_t(p.gX(2)); }},
        {"gVarInt without its last byte", {0xFF, 0x80}, [](Packet& p) { return int64_t(p.gVarInt()); }},
        {"gSmart1or2 long form cut", {0x80}, [](Packet& p) { return int64_t(p.gSmart1or2()); }},
        {"gSmart1or2s long form cut", {0xC0}, [](Packet& p) { return int64_t(p.gSmart1or2s()); }},
        {"gSmart1Or2Minus1 long form cut", {0x80}, [](Packet& p) { return int64_t(p.gSmart1Or2Minus1()); }},
        {"gSmart2or4 long form cut", {0x80, 0, 0}, [](Packet& p) { return int64_t(p.gSmart2or4()); }},
        {"gSmart2or4s short form cut", {0x7F}, [](Packet& p) { return int64_t(p.gSmart2or4s()); }},
        {"string without terminator", {'a', 'b'}, [](Packet& p) { return int64_t(p.gStringCP1252ToUTF8(false).size()); }},
        {"versioned string without terminator", {0, 'a'},
         [](Packet& p) { std::string s; return int64_t(p.gStringNoConversion(s, true) + s.size()); }},
        {"versioned string without version", {}, [](Packet& p) { return int64_t(p.gStringCP1252ToUTF8(true).size()); }},
        {"gArrayBuffer", {1, 2}, [&](Packet& p) { p.gArrayBuffer(dst, 0, 3); return int64_t(dst[0]); }},
        {"gArrayBuffer into a packet", {1, 2}, [&](Packet& p) { p.gArrayBuffer(target, 2); return int64_t(target.GetPos()); }},
        {"g1Arr", {1}, [&](Packet& p) { p.g1Arr(dst, 2); return int64_t(dst[0]); }},
        {"g4sArr", {1, 2, 3, 4, 5}, [&](Packet& p) { p.g4sArr(ints, 2); return int64_t(ints[0]); }},
        {"g4sArr with an absurd count", {1, 2, 3, 4}, [&](Packet& p) { p.g4sArr(ints, uint64_t(1) << 62); return int64_t(ints[0]); }},
        {"Skip", {1, 2}, [](Packet& p) { p.Skip(3); return int64_t(0); }},
        {"SetPos", {1, 2}, [](Packet& p) { p.SetPos(3); return int64_t(0); }},
        {"Skip by a huge count", {1, 2}, [](Packet& p) { p.Skip(~uint64_t(0)); return int64_t(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvk::test::AssertCapture asserts;
        tvk::test::LogCapture log;
        Packet p = Holding(c.bytes);
        EXPECT_EQ(c.read(p), 0);
        // A failed read moves nothing, even where part of the value was there: the versioned
        // string has its version byte and gVarInt has two bytes that both announce another one.
        EXPECT_EQ(p.GetPos(), 0u);
        EXPECT_FALSE(p.Ok());
        EXPECT_NE(std::string(p.ErrorText()), "");
        // Short input comes from outside and must not trap; the single log line is the only report
        // besides the state of the packet.
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST(PacketSoftFail, FailureIsStickyLoggedOnceAndCleared) {
    tvk::test::LogCapture log;
    Packet p = Holding({0x01, 0x02, 0x03});
    EXPECT_EQ(p.g4(), 0u);
    EXPECT_STREQ(p.ErrorText(), "read past the end of the data");
    // Four more reads follow on the failed packet, and none of them may add a second log line.
    EXPECT_EQ(p.g4(), 0u);
    // Once failed, even bytes that are there read as 0 without moving.
    EXPECT_EQ(p.g2(), 0u);
    EXPECT_EQ(p.g1(), 0u);
    EXPECT_EQ(p.gStringCP1252ToUTF8(false), "");
    EXPECT_EQ(p.GetPos(), 0u);
    EXPECT_FALSE(p.Ok());
    EXPECT_EQ(log.Count("read past the end of the data"), 1u);
    // Clearing removes the failure but not the data, and the position is still 0, so the next g2
    // reads 01 02.
    p.ClearError();
    EXPECT_TRUE(p.Ok());
    EXPECT_STREQ(p.ErrorText(), "");
    EXPECT_EQ(p.g2(), 0x0102u);
    // One byte is left and two are needed, which fails the packet again so that Clear() can be
    // shown to reset the state as well.
    p.g2();
    EXPECT_FALSE(p.Ok());
    p.Clear();
    EXPECT_TRUE(p.Ok());
}

// A record as a server sends it, decoded from every cut-off prefix: the decoder
// sees the failure, nothing traps, and only the whole record decodes.
struct Entry {
    uint16_t id = 0;
    std::string name;
    int32_t score = 0;
    uint64_t flags = 0;
};

// Checks Ok() once per entry and not after each field: once a read fails, the later ones give 0
// without moving, so the rest of the entry is harmless to decode. The entry in which the failure
// happened is still appended, partly filled, so out may be used only if the result is true. If the
// count itself cannot be read it is 0, the loop does not run and the result is false.
bool DecodeEntries(Packet& p, std::vector<Entry>& out) {
    const uint16_t count = p.gSmart1or2();
    for (uint16_t i = 0; i < count && p.Ok(); ++i) {
        Entry e;
        e.id = p.g2();
        e.name = p.gStringCP1252ToUTF8(true);
        e.score = p.gSmart2or4s();
        e.flags = p.gVarInt();
        out.push_back(e);
    }
    return p.Ok();
}

TEST(PacketSoftFail, TruncatedMessageIsReportedToItsDecoder) {
    Packet full(64);
    full.pSmart1or2(2);
    full.p2(7);
    full.pStringUTF8ToCP1252("Ann\xC3\xA9", true);
    // Writes the short form by hand, as a plain two-byte value.
    full.pT<short>(0x7FFF);  // gSmart2or4s: -1
    full.pVarInt(1u << 20);
    full.p2(300);
    full.pStringUTF8ToCP1252("Bo", true);
    // 40000 does not fit into the 15 bits of the short form, so it goes out as four bytes with the
    // top bit set to mark the long form.
    full.p4(0x80000000u | 40000u);
    full.pVarInt(5);
    const uint64_t length = full.GetPos();

    // The record is 25 bytes long, so this tries the 25 shorter prefixes, including the empty one,
    // and then the whole record.
    for (uint64_t cut = 0; cut <= length; ++cut) {
        SCOPED_TRACE(cut);
        tvk::test::AssertCapture asserts;
        tvk::test::LogCapture log;
        Packet p(full.GetDataPtr(), cut);
        std::vector<Entry> entries;
        const bool ok = DecodeEntries(p, entries);
        EXPECT_EQ(asserts.Count(), 0u);
        if (cut < length) {
            EXPECT_FALSE(ok);
            // One line per message, although the decoder goes on to read the remaining fields of
            // the entry after the failure.
            EXPECT_EQ(log.Lines().size(), 1u);
        } else {
            ASSERT_TRUE(ok);
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].name, "Ann\xC3\xA9");
            EXPECT_EQ(entries[0].score, -1);
            EXPECT_EQ(entries[0].flags, 1u << 20);
            EXPECT_EQ(entries[1].id, 300);
            EXPECT_EQ(entries[1].score, 40000);
            // The decoder must end exactly at the end of the record, which shows that the widths
            // it took match those written.
            EXPECT_EQ(p.GetSpace(), 0u);
        }
    }
}

// ---------------------------------------------------------------------------
// Writing past a packet the program made is a programming error.

TEST(PacketWriters, WritingPastTheCapacityAssertsAndWritesNothing) {
    // expression is the text of the condition that must fail. It is compared literally, so
    // rewording a check in the packet means changing it here too.
    struct Case {
        const char* name;
        uint64_t pos;  // in a packet of 4 bytes
        std::function<void(Packet&)> write;
        const char* expression;
    };
    const unsigned char src[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The positions are chosen so that the write just fails to fit, for most rows. For "abc" at 1
    // the sum is 1 + 3 + 1 = 5 against 4 bytes, and the euro string counts three characters after
    // conversion, not five bytes. The pSize rows look backwards: pSize1(3) at 3 needs 3 + 1 = 4
    // bytes behind the position and has only three.
    const Case cases[] = {
        {"p1", 4, [](Packet& p) { p.p1(1); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"p2", 3, [](Packet& p) { p.p2(1); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"p4", 1, [](Packet& p) { p.p4(1); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"p8", 0, [](Packet& p) { p.p8(1); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"pFloat", 2, [](Packet& p) { p.pFloat(1); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"p4PlatformEndian", 2, [](Packet& p) { p.p4PlatformEndian(1); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"p3", 2, [](Packet& p) { p.p3(1); }, "m_pos + 3 <= m_data.size()"},
        {"p6", 0, [](Packet& p) { p.p6(1); }, "m_pos + 6 <= m_data.size()"},
        {"pX", 1, [](Packet& p) { p.pX(1, 4); }, "m_pos + b <= m_data.size()"},
        // The byte count is larger than the whole packet: must not wrap round.
        {"pX(8) on 4 bytes", 0, [](Packet& p) { p.pX(1, 8); }, "m_pos + b <= m_data.size()"},
        {"pVarInt", 3, [](Packet& p) { p.pVarInt(300); }, "m_pos + len <= m_data.size()"},
        {"pSmart1or2", 3, [](Packet& p) { p.pSmart1or2(200); }, "m_pos + sizeof(T) <= m_data.size()"},
        {"pStringNoConversion", 1, [](Packet& p) { p.pStringNoConversion("abc", false); },
         "m_pos + len + 1 <= m_data.size()"},
        {"pStringUTF8ToCP1252", 1, [](Packet& p) { p.pStringUTF8ToCP1252("ab\xE2\x82\xAC", false); },
         "m_pos + count + 1 <= m_data.size()"},
        {"pArrayBuffer", 2, [&](Packet& p) { p.pArrayBuffer(src, 0, 3); }, "m_pos + size <= m_data.size()"},
        {"pArrayBuffer of null", 0, [](Packet& p) { p.pArrayBuffer(nullptr, 0, 2); }, "val != nullptr"},
        {"pSize2 without its placeholder", 1, [](Packet& p) { p.pSize2(0); }, "m_pos >= uint64_t(n) + sizeof(T)"},
        {"pSize1 longer than written", 3, [](Packet& p) { p.pSize1(3); }, "m_pos >= uint64_t(n) + sizeof(T)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvk::test::AssertCapture asserts;
        Packet p = Holding({0xA1, 0xA2, 0xA3, 0xA4});
        p.SetPos(c.pos);
        c.write(p);
        // Stops the test if nothing was captured, because the next line takes the first entry.
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.Asserts()[0].expression, c.expression);
        // Compares the whole storage, since a partial write would land behind the unmoved
        // position, where Written() does not look.
        EXPECT_EQ(All(p), (Bytes{0xA1, 0xA2, 0xA3, 0xA4}));
        EXPECT_EQ(p.GetPos(), c.pos);
    }
}

TEST(PacketWriters, PSizeBackFillsThePlaceholder) {
    Packet p(16);
    p.p1(0xEE);
    p.p2(0);  // placeholder
    p.pArrayBuffer(reinterpret_cast<const unsigned char*>("hello"), 0, 5);
    // The argument is the number of bytes written since the placeholder. From position 8 it goes
    // back 5 + 2 to offset 1, stores 00 05 there and leaves the position at the end.
    p.pSize2(5);
    EXPECT_EQ(p.GetPos(), 8u);
    EXPECT_EQ(Written(p), (Bytes{0xEE, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o'}));
    p.p4(0);
    p.p1(7);
    // The same with a four-byte placeholder: 13 - 1 - 4 = 8, so the size lands directly behind
    // "hello".
    p.pSize4(1);
    EXPECT_EQ(Written(p), (Bytes{0xEE, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o', 0, 0, 0, 1, 7}));
}

TEST(PacketWriters, ArrayBuffersCopyRuns) {
    const unsigned char src[] = {1, 2, 3, 4, 5};
    Packet a(8);
    // The arguments are source, offset and length: three bytes from offset 1 are 2, 3, 4.
    a.pArrayBuffer(src, 1, 3);
    a.pArrayBuffer(src, 0, 0);  // nothing, checks nothing
    EXPECT_EQ(Written(a), (Bytes{2, 3, 4}));

    Packet other = Holding({7, 8, 9});
    other.SetPos(1);  // the position does not matter
    Packet b(8);
    b.pArrayBuffer(other);
    // With an offset and a length only that part of the other packet is copied, here 8 and 9.
    b.pArrayBuffer(other, 1, 2);
    EXPECT_EQ(Written(b), (Bytes{7, 8, 9, 8, 9}));

    Packet in = Holding({1, 2, 3, 4});
    Packet out(6);
    out.p1(0xFF);
    // Moves both positions: in goes from 0 to 3, and out appends behind its first byte and goes
    // from 1 to 4.
    in.gArrayBuffer(out, 3);
    EXPECT_EQ(in.GetPos(), 3u);
    EXPECT_EQ(out.GetPos(), 4u);
    EXPECT_EQ(Written(out), (Bytes{0xFF, 1, 2, 3}));

    // Two big-endian values: FF FF FF FE is -2 and 00 00 01 00 is 256.
    Packet ints = Holding({0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 1, 0});
    int32_t values[2];
    ints.g4sArr(values, 2);
    EXPECT_EQ(values[0], -2);
    EXPECT_EQ(values[1], 256);
}

// ---------------------------------------------------------------------------
// Size, position, copies and dumps.

TEST(PacketCore, PositionAtTheEnd) {
    tvk::test::AssertCapture asserts;
    Packet p = Holding({1, 2, 3, 4});
    // The end itself is a valid position, as it is where a full packet stands; only reading there
    // fails.
    p.SetPos(4);
    EXPECT_EQ(p.GetSpace(), 0u);
    EXPECT_EQ(p.g1(), 0u);
    EXPECT_FALSE(p.Ok());
    // Clears the failure of g1, so that the Ok() below depends on SetPos(4) alone.
    p.ClearError();
    p.SetPos(4);
    EXPECT_TRUE(p.Ok());
    p.SetPos(5);
    EXPECT_FALSE(p.Ok());
    EXPECT_STREQ(p.ErrorText(), "position outside the data");
    // A refused position leaves the old one in place.
    EXPECT_EQ(p.GetPos(), 4u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(PacketCore, EmptyPacketsAndReserve) {
    Packet zero(0);
    EXPECT_FALSE(zero.IsValid());
    EXPECT_EQ(zero.GetDataArrayPtr(), nullptr);
    EXPECT_EQ(Packet().ToString(), "{ Packet : empty }");

    Packet p(4);
    EXPECT_TRUE(p.IsValid());
    EXPECT_NE(p.GetDataArrayPtr(), nullptr);
    p.p2(0x0102);
    p.Reserve(4);  // same size: nothing changes
    EXPECT_EQ(p.GetDataPtr()[0], 1);
    // Growing keeps the position, so writing can go on where it stopped.
    p.Reserve(8);
    EXPECT_EQ(p.GetSize(), 8u);
    EXPECT_EQ(p.GetPos(), 2u);
    p.Reserve(1);  // a position past the new end is pulled back to it
    EXPECT_EQ(p.GetPos(), 1u);

    tvk::Array<unsigned char> raw{5, 6, 7};
    p.SetDataRaw(raw);
    EXPECT_EQ(All(p), (Bytes{5, 6, 7}));
    p.Clear();
    EXPECT_EQ(p.GetSize(), 0u);
    EXPECT_EQ(p.GetPos(), 0u);
}

TEST(PacketCore, CopiesOwnTheirBytesAndMovesHandThemOver) {
    Packet a = Holding({1, 2, 3});
    a.SetPos(2);
    // A copy takes the position along but has storage of its own, so the change through b is not
    // seen in a.
    Packet b(a);
    EXPECT_EQ(b.GetPos(), 2u);
    b.GetDataPtr()[0] = 9;
    EXPECT_EQ(a.GetDataPtr()[0], 1);

    Packet c(std::move(a));
    EXPECT_EQ(c.GetPos(), 2u);
    EXPECT_EQ(All(c), (Bytes{1, 2, 3}));
    // Move construction leaves the source empty and at position 0, not with a position beyond its
    // data.
    EXPECT_EQ(a.GetPos(), 0u);
    EXPECT_EQ(a.GetSize(), 0u);

    Packet d = Holding({4});
    d = std::move(c);
    EXPECT_EQ(All(d), (Bytes{1, 2, 3}));
    EXPECT_EQ(d.GetPos(), 2u);
    // Move assignment exchanges the contents instead of emptying the source: c now holds the byte
    // that d had.
    EXPECT_EQ(All(c), (Bytes{4}));

    tvk::Array<unsigned char> bytes{1, 2};
    // Taken before the move, to show that the packet adopts the array's storage without copying
    // it.
    const unsigned char* storage = bytes.data();
    Packet e(std::move(bytes));
    EXPECT_EQ(e.GetDataPtr(), storage);
}

TEST(PacketCore, ToStringShowsTextRunsBytesAndThePosition) {
    Packet p = Holding({'a', 'b', 'c', 0x01});
    p.SetPos(4);
    // The caret marks the position. Here it follows the last byte, as the position is at the end.
    EXPECT_EQ(p.ToString(), "{ Packet: pos=4/4: abc 01^}");

    Packet q = Holding({0x10, 'x', 'y', 'z', 'w', 0x00});
    q.SetPos(3);
    // A run needs two more printable bytes inside the dumped range.
    EXPECT_EQ(q.ToStringPos(), "{ Packet: pos=3/6: 10 78 79^}");
    // Over the full range the four letters form a run, and the caret is set inside it, before the
    // byte at offset 3.
    EXPECT_EQ(q.ToString(0, 6), "{ Packet: pos=3/6: 10 xy^zw 00 }");
    // Two letters are not a run.
    Packet r = Holding({'a', 'b'});
    EXPECT_EQ(r.ToString(0, 2), "{ Packet: pos=0/2:^61 62 }");
}

TEST(PacketCore, ReadUintReadsInsideTheArrayOnly) {
    tvk::Array<unsigned char> bytes{0, 0x12, 0x34, 0x56, 0x78};
    // Four big-endian bytes from offset 1 end exactly at the end of the array, which is the last
    // offset that fits.
    EXPECT_EQ(Packet::ReadUint(bytes, 1), 0x12345678u);
    tvk::test::LogCapture log;
    // Offset 2 would need a byte at index 5 of a five-byte array, so the result is 0 with one log
    // line, and no partial value is returned.
    EXPECT_EQ(Packet::ReadUint(bytes, 2), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
