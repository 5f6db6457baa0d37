/*
 * Checks config types whose decoders know no opcodes: a byte before the terminator is logged as an
 * unrecognised code, and a look-up by id hands out one cached record. The archive and the cache
 * belong to the type rather than to an object, so Init has to come before List, and state is
 * cleared again afterwards to keep it from reaching other tests.
 */
#include "quellmark/vd2lib/configdecoder/shell_config_type.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::ConfigRecordWriter;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

// Every shell group (2, 18, 28, 31) holds file 0..7 with the bytes 5, 0 at 7.
std::vector<NamedGroup> ShellGroups() {
    std::vector<NamedGroup> groups;
    // Groups are numbered by their place in the vector, so 0 to 31 are all made, without gaps, to
    // put the four that matter at their own numbers.
    for (int g = 0; g <= 31; ++g) {
        NamedGroup group{"g" + std::to_string(g), {}};
        for (int f = 0; f < 8; ++f)
            group.files.push_back({"f" + std::to_string(f), f == 7 ? ConfigRecordWriter().Op(5).Finish()
                                                                 : ConfigRecordWriter().Finish()});
        groups.push_back(group);
    }
    return groups;
}

// T must already be bound to an archive by Init. The helper unbinds it at the end, so another run
// for the same type needs Init again.
template <class T>
void ExpectOneLineThenCached(const char* line) {
    T::ResetCache();
    // The capture outlives both look-ups, so a second decode would raise the count from 1 to 2.
    tvk::test::LogCapture log;
    const shared_ptr<T> first = T::List(7);
    ASSERT_TRUE(first);
    EXPECT_EQ(log.Count(line), 1u) << line;
    EXPECT_EQ(T::List(7), first);
    EXPECT_EQ(log.Count(line), 1u) << line;  // the second look-up decodes nothing
    T::ResetCache();
    T::Init(nullptr);
}

TEST(ShellConfigType, EachTypeReadsItsOwnGroupAndLogsItsExtension) {
    SpriteArchive config(2, ShellGroups());
    ASSERT_TRUE(config.ok);
    HuntType::Init(config.archive);
    AreaType::Init(config.archive);
    ControllerType::Init(config.archive);
    BugTemplateType::Init(config.archive);
    ExpectOneLineThenCached<HuntType>("Error unrecognised .hunt config code: 5");
    ExpectOneLineThenCached<AreaType>("Error unrecognised .area config code: 5");
    ExpectOneLineThenCached<ControllerType>("Error unrecognised .controller config code: 5");
    ExpectOneLineThenCached<BugTemplateType>("Error unrecognised .bugtemplate config code: 5");
}

TEST(ShellConfigType, EveryByteBeforeTheEndIsAnOpcode) {
    // Opcode 1 takes no operand here, so the two bytes of 0x0203 are read as opcodes as well: 1, 2
    // and 3 give three lines.
    GamePacket packet(ConfigRecordWriter().Op(1).P2(0x0203).Finish());
    tvk::test::LogCapture log;
    GameLogEventType event(12);
    event.Decode(packet);
    EXPECT_EQ(event.GetID(), 12);
    EXPECT_EQ(log.Count("Error unrecognised .gamelogevent config code:"), 3u);
    EXPECT_TRUE(log.Contains("config code: 3"));
    GamePacket itemCode(ConfigRecordWriter().Op(9).Finish());
    ItemCodeType().Decode(itemCode);
    EXPECT_EQ(log.Count("Error unrecognised .itemcode config code: 9"), 1u);
    // Without an archive a look-up is a cached empty record.
    HuntType::Init(nullptr);
    HuntType::ResetCache();
    EXPECT_EQ(HuntType::List(-4), HuntType::List(-4));
    HuntType::ResetCache();
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
