/*
 * Checks how EnumType decodes config bytes and answers key lookups. A record built in memory is
 * encoded and then read by one of two routes: through an EnumStore, which puts it in an archive
 * for EnumType::List, or through Decoded, which runs Decode directly on a packet. The List route
 * also covers caching and missing files, and it works on static state in EnumType. A store
 * therefore has to stay alive for as long as List is used.
 */
#include "quellmark/vd2lib/configdecoder/enum_type.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::EnumRecord;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

// Enums in config group 8; groups 0 to 7 are spare.
struct EnumStore {
    // The cache is emptied before Init because it is static: a record kept from an earlier store
    // would otherwise be returned for the same id.
    explicit EnumStore(const std::vector<EnumRecord>& enums) : config(2, Groups(enums)) {
        EnumType::ResetCache();
        EnumType::Init(config.archive);
    }
    // This body runs before config is destroyed, so EnumType lets go of the archive while it still
    // exists.
    ~EnumStore() {
        EnumType::ResetCache();
        EnumType::Init(nullptr);
    }
    // A group's number is its position in the vector, so the eight one-byte groups are needed to
    // put "enum" at 8. Within it, file i holds enums[i], which makes i the id for List.
    static std::vector<NamedGroup> Groups(const std::vector<EnumRecord>& enums) {
        std::vector<NamedGroup> groups;
        for (int g = 0; g < 8; ++g) groups.push_back({"g" + std::to_string(g), {{"", {0}}}});
        groups.push_back({"enum", {}});
        for (size_t i = 0; i < enums.size(); ++i)
            groups[8].files.push_back({"e" + std::to_string(i), cachegen::EncodeEnum(enums[i])});
        return groups;
    }
    SpriteArchive config;
};

EnumType Decoded(const EnumRecord& r) {
    GamePacket packet(cachegen::EncodeEnum(r));
    EnumType e;
    e.Decode(packet);
    return e;
}

TEST(EnumType, FirstOccurrenceOfAKeyWins) {
    EnumRecord r;
    r.inputType = 'i';
    r.outputType = 'i';
    r.defaultInt = -7;
    // Key 3 appears twice. All three pairs count as options, but a lookup of 3 gives 10 and not
    // 30. Key 2 is absent and falls back to -7.
    r.intValues = std::vector<std::pair<int32_t, int32_t>>{{3, 10}, {1, 20}, {3, 30}};
    EnumStore store({r});
    ASSERT_TRUE(store.config.ok);
    const shared_ptr<EnumType> e = EnumType::List(0);
    EXPECT_EQ(e->GetNumOptions(), 3);
    struct Case {
        int32_t key;
        int32_t value;
    };
    for (const Case& c : {Case{3, 10}, Case{1, 20}, Case{2, -7}}) EXPECT_EQ(e->LookupInt(c.key), c.value) << c.key;
    // A second List of the same id returns the same object, not a new decode.
    EXPECT_EQ(EnumType::List(0), e);
}

TEST(EnumType, StringEnumsDefaultToNull) {
    EnumRecord r;
    r.inputType = 'i';
    r.outputType = 's';
    r.stringValues = std::vector<std::pair<int32_t, std::string>>{{4, "Iron"}, {-1, "caf\xE9"}};
    const EnumType e = Decoded(r);
    EXPECT_EQ(e.LookupString(4), "Iron");
    EXPECT_EQ(e.LookupString(-1), "caf\xC3\xA9");  // code page 1252 to UTF-8
    EXPECT_EQ(e.LookupString(5), "null");
    // Only the default string differs from r, so the change from "null" to "none" comes from that
    // field alone.
    EnumRecord named = r;
    named.defaultString = "none";
    EXPECT_EQ(Decoded(named).LookupString(5), "none");
}

TEST(EnumType, CheckedLookupOfWrongTypesGivesNullOrZero) {
    EnumRecord r;
    r.inputType = 'i';
    r.outputType = 's';
    r.defaultString = "dflt";
    r.stringValues = std::vector<std::pair<int32_t, std::string>>{{1, "one"}};
    const EnumType strings = Decoded(r);
    EXPECT_EQ(strings.LookupStringChecked('i', 1), "one");
    EXPECT_EQ(strings.LookupStringChecked('c', 1), "null");  // wrong key type, not the default
    EXPECT_EQ(strings.LookupIntChecked('i', 'i', 1), 0);     // wrong value type, key present

    EnumRecord ints;
    ints.inputType = 'i';
    ints.outputType = 'i';
    ints.defaultInt = 9;
    ints.intValues = std::vector<std::pair<int32_t, int32_t>>{{1, 5}};
    const EnumType numbers = Decoded(ints);
    EXPECT_EQ(numbers.LookupIntChecked('i', 'i', 1), 5);
    EXPECT_EQ(numbers.LookupIntChecked('i', 'i', 2), 9);
    EXPECT_EQ(numbers.LookupIntChecked('i', 'o', 1), 0);
    EXPECT_EQ(numbers.LookupStringChecked('i', 1), "null");
}

// Key 1 is present but has only an int, so the string lookup falls back to "dflt" while the int
// lookup still gives 5, not the default 12.
TEST(EnumType, MatchedKeyWithoutAValueOfTheKindGivesTheDefault) {
    EnumRecord r;
    r.defaultInt = 12;
    r.defaultString = "dflt";
    r.intValues = std::vector<std::pair<int32_t, int32_t>>{{1, 5}};
    const EnumType e = Decoded(r);
    EXPECT_EQ(e.LookupString(1), "dflt");
    EXPECT_EQ(e.LookupInt(1), 5);
}

TEST(EnumType, MissingFileAndOddBytes) {
    EnumStore store({});
    const shared_ptr<EnumType> missing = EnumType::List(3);
    EXPECT_EQ(missing->GetNumOptions(), 0);
    EXPECT_EQ(missing->LookupString(1), "null");
    EXPECT_EQ(missing->LookupInt(1), 0);

    EnumRecord r;
    // After 9 is logged, 4 is read as the next opcode and takes 0, 0, 0, 42 as a big-endian int,
    // giving the default 42.
    r.raw = {9, 4, 0, 0, 0, 42};  // unknown opcode 9 takes nothing
    tvk::test::LogCapture log;
    EXPECT_EQ(Decoded(r).m_defaultInt, 42);
    EXPECT_EQ(log.Count("Error unrecognised .enum config code: 9"), 1u);

    // A count larger than the bytes stops at the end with what it read.
    EnumRecord cut;
    cut.intValues = std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 4}};
    std::vector<uint8_t> bytes = cachegen::EncodeEnum(cut);
    // Dropping five bytes leaves the second pair incomplete. The option count is still the
    // declared 2, and the first pair still maps 1 to 2.
    bytes.resize(bytes.size() - 5);
    GamePacket packet(bytes);
    EnumType e;
    e.Decode(packet);
    EXPECT_EQ(e.GetNumOptions(), 2);
    EXPECT_EQ(e.LookupInt(1), 2);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
