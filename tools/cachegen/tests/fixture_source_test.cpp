/*
 * Checks how a JSON fixture description becomes archives, groups and files, and how faults in it
 * are reported. Valid descriptions go through ReadFixtureSource, and each resulting file is
 * compared with what the matching encoder makes from a record filled in by hand, so these tests
 * cover the mapping from JSON fields and not the encodings themselves. Faulty descriptions mostly
 * go through BuildFixtureFromFile, which must return the exact message and leave no output folder
 * behind.
 */
#include "cachegen/fixture_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/fixture_builder.h"
#include "cachegen/sound_effect_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "file_test_folder.h"

namespace {

using namespace tvk::cachegen;

// Wraps group objects in a description with the single archive 3, which is why the messages
// expected below begin with "archive 3". Several groups can be passed as one comma-separated
// string.
std::string Archive(const std::string& groups) { return R"({"archives": [{"id": 3, "groups": [)" + groups + "]}]}"; }

TEST(FixtureSource, ReadsGroupsFilesKeysAndNames) {
    tvk::test::TempFolder dir;
    tvk::test::WriteText(dir / "b.bin", "from a file");
    const std::string json = R"({"archives": [
        {"id": 2, "index": {"format": 7, "compression": "lzma", "version": 4},
         "groups": [{"id": 9, "name": "late", "files": [{"id": 0, "text": "x"}]},
                    {"id": 1, "compression": "bzip2", "version": 5, "key": [1, -2, 3, 4], "chunks": 3,
                     "files": [{"id": 4, "name": "four", "path": "b.bin"}, {"id": 0, "bytes": {"size": 10, "seed": 2}}]}],
         "generated": {"first": 20, "count": 3, "size": 16, "compression": "gzip"}},
        {"id": 0}]})";
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(json, dir.Path(), source, error)) << error;
    ASSERT_EQ(source.archives.size(), 2u);
    // Archives come out in id order, not in the order written: archive 2 is described first, yet
    // archive 0 is at the front.
    EXPECT_EQ(source.archives[0].id, 0);
    const SourceArchive& a = source.archives[1];
    EXPECT_EQ(a.indexFormat, 7);
    EXPECT_EQ(a.indexCompression, Compression::LZMA);
    EXPECT_EQ(a.indexVersion, 4);
    // The description has no switch for names. The flag follows from the names given to group 9
    // and file 4, even though group 1 itself has none.
    EXPECT_TRUE(a.names);
    ASSERT_EQ(a.groups.size(), 5u);  // sorted: 1, 9, 20, 21, 22
    const SourceGroup& g = a.groups[0];
    EXPECT_EQ(g.id, 1);
    EXPECT_EQ(g.compression, Compression::BZIP2);
    EXPECT_EQ(g.version, 5);
    EXPECT_EQ(g.chunks, 3);
    EXPECT_EQ(g.key, (std::array<int, 4>{1, -2, 3, 4}));
    ASSERT_EQ(g.files.size(), 2u);
    // Files are sorted by id as well, so file 0 comes before file 4 although it is listed second.
    // Its contents depend only on the size and the seed, which lets the test make the same 10
    // bytes again.
    EXPECT_EQ(g.files[0].data, MadeUpBytes(10, 2));
    EXPECT_EQ(g.files[1].id, 4);
    EXPECT_EQ(g.files[1].name, "four");
    // The relative path "b.bin" is resolved against the folder handed to ReadFixtureSource, here
    // the temporary one, and not against the working directory.
    EXPECT_EQ(std::string(g.files[1].data.begin(), g.files[1].data.end()), "from a file");
    EXPECT_EQ(a.groups[1].id, 9);
    // The generated range starts at 20 and counts 3 groups, so its last id is 20 + 3 - 1 = 22. The
    // range is merged with the listed groups 1 and 9, and its size and compression apply to the
    // groups it makes.
    EXPECT_EQ(a.groups[4].id, 22);
    EXPECT_EQ(a.groups[4].compression, Compression::GZIP);
    EXPECT_EQ(a.groups[4].files[0].data.size(), 16u);
}

TEST(FixtureSource, SpritesFontsAndHexBytesAreMadeByTheEncoders) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(Archive(R"({"id": 1, "files": [
        {"id": 0, "sprite": {"width": 3, "height": 2, "colour": 255, "count": 2}},
        {"id": 1, "font": "sprites"}, {"id": 2, "font": "metrics"}, {"id": 3, "hex": "02 0064 7fFF 00"}]})"),
                                  ".", source, error))
        << error;
    // The four files keep their ids 0 to 3 as positions, so each index below picks the kind
    // described under that id.
    const std::vector<SourceFile>& files = source.archives[0].groups[0].files;
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].data, SolidSpriteFile(3, 2, 255, 2));
    EXPECT_EQ(files[1].data, BlockFontSprites());
    EXPECT_EQ(files[2].data, BlockFontMetrics());
    // Spaces between hex digits are skipped wherever they stand, and both letter cases are
    // accepted: "0064" gives two bytes, and "7fFF" gives 0x7F and 0xFF.
    EXPECT_EQ(files[3].data, (Bytes {0x02, 0x00, 0x64, 0x7F, 0xFF, 0x00}));
}

TEST(FixtureSource, TrueTypeGroupsHoldTheTypefacesData) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(Archive(R"({"id": 1, "files": [{"id": 0, "truetype": "sans"}]})"), ".", source, error))
        << error;
    Bytes typeface;
    // The typeface is read here from the same path constant the library offers, so the test needs
    // that file to be present. The comparison shows that the font data is stored unchanged, with
    // no header or conversion.
    ASSERT_TRUE(ReadFileBytes(kSansTypeface, typeface));
    EXPECT_EQ(source.archives[0].groups[0].files[0].data, typeface);
    // A typeface name outside the two accepted ones fails the whole read, and the message names
    // the archive, group and file at which it stopped.
    EXPECT_FALSE(ReadFixtureSource(Archive(R"({"id": 1, "files": [{"id": 0, "truetype": "serif"}]})"), ".", source,
                                   error));
    EXPECT_EQ(error, "archive 3, group 1, file 0: \"truetype\" must be \"sans\" or \"bold\"");
}

// A "synth" file is the packed effect its encoder writes from the same
// fields; absent envelope points are the straight line.
TEST(FixtureSource, SynthEffectsAreWrittenByTheirEncoder) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(Archive(R"({"id": 4, "files": [{"id": 0, "synth": {"loop": [10, 90], "tones": [
        {"pitch": {"form": 3, "start": 100, "end": 200}, "volume": {"points": [[0, 5], [65535, 9]]},
         "harmonics": [[50, -3, 2]], "reverb": [4, 60], "duration": 120, "start": 7}]}}]})"),
                                  ".", source, error))
        << error;
    // The expected effect sets just the fields that the description mentions. Whatever the
    // description leaves out, such as the pitch envelope's points, must therefore come out equal
    // to the defaults of these structs.
    SynthEffect effect;
    SynthTone tone;
    tone.pitch.form = 3;
    tone.pitch.start = 100;
    tone.pitch.end = 200;
    tone.volume.points = {{0, 5}, {65535, 9}};
    tone.harmonics = {{50, -3, 2}};
    tone.reverbDelay = 4;
    tone.reverbVolume = 60;
    tone.duration = 120;
    tone.start = 7;
    // The one tone described takes slot 0, and the other slots stay as the struct made them.
    effect.tones[0] = tone;
    effect.loopStart = 10;
    effect.loopEnd = 90;
    EXPECT_EQ(source.archives[0].groups[0].files.at(0).data, EncodeSoundEffect(effect));
}

TEST(FixtureSource, HitmarkAndHeadbarTypesAreWrittenByTheirEncoders) {
    FixtureSource source;
    std::string error;
    ASSERT_TRUE(ReadFixtureSource(Archive(R"({"id": 32, "files": [
        {"id": 0, "hitmark": {"icon": 4, "middle": 5, "text": "%1", "displayTime": 30, "scrollY": -20, "fadeStart": 10,
                              "textColour": 16711680, "multi": {"varp": 3, "fallback": 2, "variants": [1, -1]}}},
        {"id": 1, "headbar": {"full": 6, "empty": 7, "width": 40, "border": 2, "displayTime": 100, "fadeStart": 50,
                              "sortPriority": 3, "replacePriority": 4}}]})"),
                                  ".", source, error))
        << error;
    const std::vector<SourceFile>& files = source.archives[0].groups[0].files;
    ASSERT_EQ(files.size(), 2u);
    // The JSON names differ from the record's in places: "icon" fills iconSprite, and "middle"
    // fills backgroundSprite. The decimal 16711680 is 0xff0000, since JSON has no hexadecimal
    // numbers.
    HitmarkRecord hit;
    hit.iconSprite = 4;
    hit.backgroundSprite = 5;
    hit.text = "%1";
    hit.displayTime = 30;
    hit.scrollY = -20;
    hit.fadeStart = 10;
    hit.textColour = 0xff0000;
    // The variant -1 must be stored as 0xFFFF, the same 16 bits read without a sign. The first
    // member is 0xFFFF as well, because the description sets "varp" but gives nothing for that
    // member.
    hit.multi = HitmarkMulti {0xFFFF, 3, uint16_t(2), {1, 0xFFFF}};
    EXPECT_EQ(files[0].data, EncodeHitmark(hit));
    // Here too the names are mapped: "full" and "empty" are the two sprites, and "border" becomes
    // spriteInset. A field wired to the wrong member would show up because the numbers are all
    // different.
    HeadbarRecord bar;
    bar.fullSprite = 6;
    bar.emptySprite = 7;
    bar.width = 40;
    bar.spriteInset = 2;
    bar.displayTime = 100;
    bar.fadeStart = 50;
    bar.sortPriority = 3;
    bar.replacePriority = 4;
    EXPECT_EQ(files[1].data, EncodeHeadbar(bar));
}

TEST(FixtureSource, FaultsNameTheirEntryAndNothingIsWritten) {
    // Each case is a whole description and the complete message it must give, so rewording a
    // message means changing it here too. Many inputs sit just past a limit: 4294967296 is 2^32,
    // one more than 32 bits can hold, group id 65535 is one above the highest allowed, and a
    // headbar width of 256 no longer fits a byte. A generated range from 65000 with 600 groups
    // would end at 65599, beyond 65534.
    const struct {
        std::string json;
        std::string error;
    } cases[] = {
        {Archive(R"({"id": 7, "files": [{"id": 2, "path": "missing.bin"}]})"),
         "archive 3, group 7, file 2: cannot read the file \"missing.bin\""},
        {Archive(R"({"id": 7, "compression": "zip", "files": [{"id": 0, "text": "a"}]})"),
         "archive 3, group 7: bad container type \"zip\" (none, bzip2, gzip or lzma)"},
        {Archive(R"({"id": 7, "key": [1, 2, 3], "files": [{"id": 0, "text": "a"}]})"),
         "archive 3, group 7: the key must be a list of 4 32-bit integers"},
        {Archive(R"({"id": 7, "key": [1, 2, 3, 4294967296], "files": [{"id": 0, "text": "a"}]})"),
         "archive 3, group 7: the key must be a list of 4 32-bit integers"},
        {Archive(R"({"id": 7, "files": [{"id": 0, "text": "a"}]}, {"id": 7, "files": [{"id": 0, "text": "b"}]})"),
         "archive 3, group 7: listed twice"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "text": "a", "bytes": {"size": 1}}]})"),
         "archive 3, group 7, file 1: needs exactly one of \"text\", \"path\", \"bytes\", \"sprite\", \"font\", "
         "\"truetype\", \"art\", \"icons\", \"hex\", \"map\", \"worldmap\", \"component\", "
         "\"clientscript\", \"hitmark\", \"headbar\", \"engine\" or \"synth\""},
        {Archive(R"({"id": 7, "files": [{"id": 1, "icons": "halos"}]})"),
         "archive 3, group 7, file 1: \"icons\": no icon set \"halos\""},
        {Archive(R"({"id": 7, "files": [{"id": 1, "icons": 3}]})"),
         "archive 3, group 7, file 1: \"icons\" must be a set's name"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "hitmark": {"icon": 1, "colour": 3}}]})"),
         "archive 3, group 7, file 1: \"hitmark\": unknown field \"colour\""},
        {Archive(R"({"id": 7, "files": [{"id": 1, "hitmark": {"multi": {"variants": []}}}]})"),
         "archive 3, group 7, file 1: \"hitmark\": \"multi\": \"variants\" must be a list of 1 to 256 type ids"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "synth": {"tones": []}}]})"),
         "archive 3, group 7, file 1: \"synth\": \"tones\" must be a list of 1 to 10 tones"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "synth": {"tones": [{"pitch": {}, "volume": {}}]}}]})"),
         "archive 3, group 7, file 1: \"synth\", tone 0: \"pitch\" needs a \"form\" from 1 to 4"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "synth": {"tones": [{"pitch": {"form": 1}}]}}]})"),
         "archive 3, group 7, file 1: \"synth\", tone 0 needs \"pitch\" and \"volume\""},
        {Archive(R"({"id": 7, "files": [{"id": 1, "synth": {"tones": [{"pitch": {"form": 1}, "volume": {"points": [[0]]}}]}}]})"),
         "archive 3, group 7, file 1: \"synth\", tone 0: \"volume\": \"points\" must be a list of up to 255 lists of 2 "
         "whole numbers from 0 to 65535"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "headbar": {"width": 256}}]})"),
         "archive 3, group 7, file 1: \"headbar\": \"width\" must be a whole number from 0 to 255"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "component": {"type": 5, "colour": 1, "size": 3}}]})"),
         "archive 3, group 7, file 1: \"component\": unknown field \"size\""},
        {Archive(R"({"id": 7, "files": [{"id": 1, "hex": "0g"}]})"), "archive 3, group 7, file 1: \"hex\" holds a non-hex digit"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "hex": "012"}]})"),
         "archive 3, group 7, file 1: \"hex\" has an odd number of digits"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "font": "glyphs"}]})"),
         "archive 3, group 7, file 1: \"font\" must be \"sprites\", \"metrics\" or a typeface"},
        {Archive(R"({"id": 7, "files": [{"id": 1, "sprite": {"width": 0, "height": 2}}]})"),
         "archive 3, group 7, file 1: \"sprite\": \"width\" must be an integer from 1 to 2048"},
        {Archive(R"({"id": 7, "files": []})"), "archive 3, group 7: \"files\" must be a list of at least one file"},
        {Archive(R"({"id": 7, "compresion": "gzip", "files": [{"id": 0, "text": "a"}]})"),
         "archive 3, group 7: unknown member \"compresion\""},
        {Archive(R"({"id": 65535, "files": [{"id": 0, "text": "a"}]})"),
         "archive 3, a group: \"id\" must be an integer from 0 to 65534"},
        {R"({"archives": [{"id": 22}]})", "an archive: \"id\" must be an integer from 0 to 21 (up to 254 with \"store\": \"newer\")"},
        {R"({"archives": [{"id": 255, "store": "newer"}]})", "an archive: \"id\" must be an integer from 0 to 254"},
        {R"({"archives": [{"id": 16, "store": "older"}]})", "archive 16: \"store\" must be \"newer\""},
        {Archive(R"({"id": 7, "files": [{"id": 1, "engine": 5}]})"),
         "archive 3, group 7, file 1: \"engine\" must be [archive, group, file] of a \"map\" file described before it"},
        // Only files described before it: not itself, not a later one.
        {Archive(R"({"id": 7, "files": [{"id": 0, "engine": [3, 7, 1]}, {"id": 1, "map": {"underlay": {"rgb": 1}}}]})"),
         "archive 3, group 7, file 0: \"engine\": archive 3, group 7, file 1 is no \"map\" file described before it"},
        {Archive(R"({"id": 7, "files": [{"id": 0, "map": {"underlay": {"rgb": 1}}}]}, {"id": 8, "files": [{"id": 0, "engine": [3, 7, 0]}]})"),
         "archive 3, group 8, file 0: \"engine\": archive 3, group 7, file 0 has no engine form (a \"loc\", \"box\", \"shapes\", \"ground\" or \"locations\")"},
        // The form with placements of its own: both members, a location list under it.
        {Archive(R"({"id": 7, "files": [{"id": 0, "map": {"locations": []}}]}, {"id": 8, "files": [{"id": 0, "engine": {"of": [3, 7, 0]}}]})"),
         "archive 3, group 8, file 0: \"engine\" needs \"of\" and \"locations\""},
        {Archive(R"({"id": 7, "files": [{"id": 0, "map": {"locations": []}}]}, {"id": 8, "files": [{"id": 0, "engine": {"of": [3, 7, 0], "locations": [], "roofs": 1}}]})"),
         "archive 3, group 8, file 0: \"engine\": unknown member \"roofs\""},
        {Archive(R"({"id": 7, "files": [{"id": 0, "map": {"underlay": {"rgb": 1}}}]}, {"id": 8, "files": [{"id": 0, "engine": {"of": [3, 7, 0], "locations": []}}]})"),
         "archive 3, group 8, file 0: \"engine\": archive 3, group 7, file 0 is no location list to add \"locations\" to"},
        {Archive(R"({"id": 7, "files": [{"id": 0, "map": {"locations": []}}]}, {"id": 8, "files": [{"id": 0, "engine": {"of": [3, 7, 0], "locations": [{"x": 1}]}}]})"),
         "archive 3, group 8, file 0: \"engine\": \"locations\", location 0: needs \"id\""},
        {Archive(R"({"id": 7, "name": "ground", "files": [{"id": 0, "map": {"ground": {}}}]}, {"id": 8, "files": [{"id": 0, "engine": [3, 7, 0]}]})"),
         "archive 3, group 8, file 0: \"engine\": a ground's engine form needs its group named \"m<x>_<z>\""},
        {R"({"archives": [{"id": 1, "index": {"format": 8}}]})",
         "archive 1: \"index\": \"format\" must be an integer from 5 to 7"},
        {R"({"archives": [{"id": 1, "generated": {"first": 65000, "count": 600, "size": 1}}]})",
         "archive 1: \"generated\": groups beyond id 65534"},
        {R"({"archives": [{"id": 1}, {"id": 1}]})", "archive 1: listed twice"},
        {R"({"archives": 5})", "the description: \"archives\" must be a list"},
    };
    // Every case gets a new temporary folder, so nothing left by an earlier case can satisfy or
    // upset the check for output. The description goes through a real file because the whole path
    // from file to fixture is under test.
    for (const auto& c : cases) {
        tvk::test::TempFolder dir;
        tvk::test::WriteText(dir / "source.json", c.json);
        std::string error;
        EXPECT_FALSE(BuildFixtureFromFile(dir / "source.json", dir / "out", error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
        struct stat info;
        // A nonzero result from stat means that the path does not exist. The output folder must
        // not even be created, so the description has to be read and checked in full before the
        // first write.
        EXPECT_NE(::stat((dir / "out").c_str(), &info), 0) << "written for " << c.json;
    }
    std::string error;
    FixtureSource source;
    EXPECT_FALSE(ReadFixtureSource("{\"archives\": [", ".", source, error));
    // What follows this prefix comes from the JSON parser, so only the start is compared. Calling
    // rfind with position 0 can match nowhere but at the beginning, which makes it a test for a
    // prefix.
    EXPECT_EQ(error.rfind("the description is not valid JSON: ", 0), 0u) << error;
}

}  // namespace
