// make_seeds <corpus-folder>: writes the seed inputs of the fuzz targets whose
// inputs our own encoders make (archive indexes, chunked groups, disk-cache
// files, fonts, animation bases, label frames, key-frame files, the newer
// engine's skeletons, key-frame sets and frames, download
// responses, drawn models and classic config records) into <corpus-folder>/<target>/, each seed a small valid input
// or one fault next to a valid one. Run by hand when a seed set changes; the
// seeds are committed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

#include "seed_writer.h"
#include "cachegen/anim_encoder.h"
#include "cachegen/cask_pack_encoder.h"
#include "cachegen/classic_record_encoder.h"
#include "cachegen/client_script_encoder.h"
#include "cachegen/client_script_text.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/db_record_encoder.h"
#include "cachegen/disk_cache_encoder.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/environment_record_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cachegen/engine_model_encoder.h"
#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/floor_record_encoder.h"
#include "cachegen/map_light_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/map_water_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/terrain_data_encoder.h"
#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "cachegen/interface_encoder.h"
#include "cachegen/market_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "cachegen/shape_model_builder.h"
#include "cachegen/map_square_encoder.h"
#include <json/reader.h>
#include "cachegen/sound_container_encoder.h"
#include "cachegen/packed_vorbis_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cachegen/sound_effect_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/state_system_encoder.h"
#include "cachegen/texture_encoder.h"
#include "cachegen/vfx_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "cachegen/ui_record_encoder.h"
#include "cachegen/cutscene_2d_encoder.h"
#include "cachegen/vorbis_tone_encoder.h"
#include "cachegen/camera_encoder.h"
#include "cachegen/player_group_encoder.h"
#include "cachegen/string_pool_encoder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "quellmark/vd2lib/shared/coord_zone_source.h"
#include "quellmark/vd2lib/social/clan_settings_delta.h"
#include "testworld/assets/asset_server.h"
#include "testworld/assets/store_server.h"
#include "testworld/world_messages/camera_messages.h"
#include "testworld/world_messages/npc_messages.h"
#include "testworld/world_messages/variable_messages.h"
#include "testworld/world_messages/world_list_reply.h"
#include "testworld/world_messages/zone_messages.h"
#include "testworld/world_messages/effects_messages.h"
#include "testworld/world_messages/player_messages.h"
#include "testworld/world_messages/social_messages.h"
#include "testworld/world_messages/sound_messages.h"

namespace {

using namespace tvk::cachegen;

// main sets this once from its argument before it runs a seed function. Write reads it, so the
// functions below need no folder parameter, but none of them may be called earlier.
std::string g_root;

// The target names the folder and the name the file. Many callers write "ok = Write(...) && ok"
// with the call on the left, so that a failed write is remembered but the seeds after it are still
// tried. Turning the operands round would skip every write after the first failure.
bool Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    return tvk::fuzz::WriteSeedFile(g_root, target, name, bytes);
}

// Filler bytes that depend on the two arguments alone, so a rerun gives the same seeds and a
// changed file in the corpus means a changed encoder or caller. A different start value keeps the
// files of one seed apart. A length of 0 gives an empty file, which some callers ask for.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    // The cast keeps the low eight bits: Pattern(3, 250) is 250, 1, 8, because 257 and 264 wrap.
    // As 7 is odd, all 256 byte values appear before the run repeats.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
}

// Joins the parts in the order given, with no lengths or separators between them; a caller that
// needs a length puts it in as a part of its own. An inner brace such as {0x40} is a part holding
// that one byte, and {0x01, 0x01} a part of two bytes. An empty part adds nothing.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The newer toolkit's framing: a count byte, each block as a length byte
// and its bytes, then the last block to the end.
Bytes Framed(uint8_t countByte, const std::vector<Bytes>& blocks, const Bytes& last) {
    // Braces matter here: they make a vector holding the one byte countByte, where parentheses
    // would make countByte zero bytes.
    Bytes out{countByte};
    for (const Bytes& b : blocks) {
        // The length is a single byte, so each of these blocks may hold at most 255 bytes. The
        // last block carries no length and is free of that limit, which is why callers put their
        // largest record there.
        out.push_back(uint8_t(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    out.insert(out.end(), last.begin(), last.end());
    return out;
}

// Big-endian, high byte first: 0x1234 becomes 0x12, 0x34. Bits above the low sixteen are dropped,
// so a size passed in must be below 65536 to be stated truly.
Bytes U16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
// The four-byte form in the same order: 700 becomes 0, 0, 0x02, 0xBC. A negative number passed in
// arrives as its two's complement.
Bytes U32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// An index entry with made-up but distinct values: group 5 gets CRC 0xC0000005 and version 105.
// That is enough where only the index itself is decoded; LocalLoaderFiles stores real containers
// and so replaces the CRC. Without a file list the group holds one default file.
IndexGroup Group(int32_t id, std::vector<IndexFile> files = {IndexFile{}}) {
    IndexGroup g;
    g.id = id;
    g.crc = 0xC0000000u + uint32_t(id);
    g.version = 100 + id;
    g.files = std::move(files);
    return g;
}

// Classic texture definitions as the classic path's material source reads
// them: opaque, alpha tested, without image, scrolling, two layers and one
// cut short.
bool ClassicTextureMaterials() {
    using tvk::cachegen::TextureRecord;
    // The plain definition that the others copy, so each seed differs from it just in the fields
    // set below. A change here therefore alters the whole family.
    TextureRecord opaque;
    opaque.spriteIds = {300};
    opaque.layerColours = {0x808080};
    TextureRecord tested = opaque;
    // solid at 0 is what makes the definition alpha tested; opaque leaves the field at its
    // default. Direction and speed are set together so that the same seed also scrolls.
    tested.solid = 0;
    tested.animDirection = 3;
    tested.animSpeed = 2;
    TextureRecord none = opaque;
    // The sprite id 0xFFFF stands for having no image. The list keeps its one entry, so the number
    // of layers is still one.
    none.spriteIds = {0xFFFF};
    // Combines the two cases above, alpha tested and without an image, as neither of them alone
    // reaches the material this pair produces.
    TextureRecord testedNone = none;
    testedNone.solid = 0;
    TextureRecord layered = opaque;
    // The lists go together: two sprites and two colours, but one combine operation and one
    // argument, as there is one joint between two layers. A third layer would need a third sprite
    // and colour and a second entry in both combine lists.
    layered.spriteIds = {300, 301};
    layered.combineOps = {1};
    layered.combineArgs = {2};
    layered.layerColours = {0x808080, 0x404040};
    layered.animDirection = 1;
    layered.animSpeed = 9;
    Bytes cut = tvk::cachegen::EncodeTextureRecord(opaque);
    // Taking two bytes off the end leaves a record whose last fields are missing while everything
    // before them is still valid.
    cut.resize(cut.size() - 2);
    // This chain stops at the first write that fails, so the seeds after it are not tried, unlike
    // in the functions that collect the result in ok.
    return Write("classic_texture_material", "opaque", tvk::cachegen::EncodeTextureRecord(opaque)) &&
           Write("classic_texture_material", "tested_scrolling", tvk::cachegen::EncodeTextureRecord(tested)) &&
           Write("classic_texture_material", "no_image", tvk::cachegen::EncodeTextureRecord(none)) &&
           Write("classic_texture_material", "two_layers", tvk::cachegen::EncodeTextureRecord(layered)) &&
           Write("classic_texture_material", "cut_short", cut) &&
           // Found by fuzzing: the target's rule forgot the 20-byte material
           // of an alpha-tested definition without an image.
           Write("classic_texture_material", "regression_tested_without_image",
                 tvk::cachegen::EncodeTextureRecord(testedNone));
}

// Sprite images of classic textures as the version-7 texture source takes
// them: a square and a wide all-colour image, an indexed one with a
// transparent corner, a tiny one (smaller than the border) and one cut short.
bool TextureDataProviderImages() {
    // Builds an image of one sprite with red x * 2, green y * 4 and blue 0x40, so neighbouring
    // pixels differ along both axes. The products must stay within a byte: at the largest size
    // used, 128 x 64, the last pixel has 127 * 2 = 254 and 63 * 4 = 252. A larger image would
    // spill one colour into the next.
    auto allColour = [](int width, int height) {
        tvk::cachegen::AllColourSpriteFile file;
        file.width = width;
        file.height = height;
        // Adds the pixel list of the file's one sprite; the loop below fills it row by row through
        // colours[0], so it has to exist first.
        file.colours.emplace_back();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) file.colours[0].push_back(uint32_t(x * 2) << 16 | uint32_t(y * 4) << 8 | 0x40);
        return tvk::cachegen::EncodeAllColourSpriteFile(file);
    };
    std::vector<uint32_t> pixels(32 * 32, 0xFF336699u);
    // The first eight pixels of the top row become 0, the transparent value, while the other 1016
    // keep one opaque colour. The indexed encoder thus meets both kinds.
    for (int i = 0; i < 8; ++i) pixels[size_t(i)] = 0;
    const Bytes indexed = tvk::cachegen::EncodeSpriteFile(tvk::cachegen::SpriteFileFromPixels(pixels, 32, 32));
    Bytes cut = allColour(16, 16);
    // Removes the 190 bytes from offset 10 up to 199 out of the middle, so the start and the end
    // of the file both stay. The encoded image must be at least 200 bytes long for these iterators
    // to be valid; 16 x 16 pixels with three colours each give more than that.
    cut.erase(cut.begin() + 10, cut.begin() + 200);
    return Write("texture_data_provider", "square_64", allColour(64, 64)) &&
           Write("texture_data_provider", "wide_128x64", allColour(128, 64)) &&
           Write("texture_data_provider", "indexed_32", indexed) &&
           Write("texture_data_provider", "tiny_4x2", allColour(4, 2)) &&
           Write("texture_data_provider", "cut_short", cut);
}

// Effect attachment records of location types: plain, ignoring the owner's
// rotation with stray flag bits, turned, and one cut short.
bool VfxAttachmentRecords() {
    // Writes one record field by field: a two-byte id, a flag byte and six floats.
    auto record = [](uint16_t id, uint8_t flags, const std::array<float, 6>& values) {
        tvk::Packet p(27);
        p.p2(id);
        p.p1(flags);
        for (float v : values) p.pFloat(v);
        // The whole packet is copied, so its size has to equal what was written: 2 + 1 + 6 * 4 =
        // 27. A field added to the record needs the 27 above raised with it.
        return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetSize());
    };
    Bytes cut = record(9, 0, {0, 0, 0, 0, 0, 0});
    // Twenty bytes end inside the fifth float: the id, the flags and four floats take 2 + 1 + 16 =
    // 19, and one byte of the next is left.
    cut.resize(20);
    return Write("vfx_attachment_record", "plain", record(3, 0, {0, 64, 0, 0, 0, 0})) &&
           Write("vfx_attachment_record", "ignores_owner", record(4, 0xFF, {10, 20, 30, 0, 0, 0})) &&
           Write("vfx_attachment_record", "turned", record(5, 0, {0, 0, 0, 90, 45, 180})) &&
           Write("vfx_attachment_record", "cut_short", cut);
}

// Modular effect templates: every module type in both record versions,
// and the records the decoder must refuse.
bool VfxTemplates() {
    using namespace tvk::cachegen;
    // Both halves of the flow get a shape, each of a different kind and with the boolean set
    // differently, so one module covers two shape layouts.
    VfxFlow flow;
    flow.position = VfxShape{3, false, {0, 1, 0}, {0.5f, 0, 0}, {2, 4, 6}};
    flow.velocity = VfxShape{5, true, {0, 0, 0}, {0, 0, 0}, {1, 3, 2}};
    // A curve with two keys, at 0 and at 1. It is reused in several modules below wherever a value
    // may be a curve instead of a constant.
    VfxCurve ease{false, {{0, {0, 0, 0}, 0.5f, {0, 0, 0}}, {1, {10, 0, 0}, 0.5f, {10, 0, 0}}}};
    VfxEmitter every;
    every.name = "every";
    every.numTiles = 4;
    every.numTilesPerRow = 2;
    // The flow module and then module types 1 to 10 in order, each with the parameters its type
    // takes. The parameter lists mix bytes, floats, constants and curves, and their order is part
    // of the record format: swapping two of them would change what a reader decodes. A new module
    // type belongs at the end, and the unknown type below must then move up.
    every.modules = {
        VfxFlowModule(flow),
        {1, {VfxConstant(1, 0.5f, 0.25f), VfxLinear({{0, 1}, {1, 0}}), VfxConstant(1, 1, 1), VfxConstant(1.0f)}},
        {2, {VfxConstant(-10.0f), ease}},
        {3, {uint8_t(3), VfxConstant(0.5f), VfxConstant(0, 0, 0), VfxConstant(0, 1, 0)}},
        {4, {VfxConstant(0, 5, 0), VfxLinear({{0, 1}, {0.5f, 4}, {1, -2}})}},
        {5, {uint8_t(0), 10.0f, 20.0f, VfxConstant(90.0f), ease}},
        {6, {uint8_t(1), 1.0f, 2.0f, 3.0f, 4.0f, VfxConstant(1.0f), ease, VfxConstant(1.0f), VfxConstant(2.0f)}},
        {7, {VfxConstant(0.5f), VfxConstant(1.0f)}},
        {8, {uint8_t(12)}},
        {9, {1.0f, 2.0f, VfxConstant(3.0f), ease}},
        {10, {uint8_t(1), uint8_t(0xA0), uint8_t(0x50)}},
    };
    VfxEmitter distortion;
    distortion.name = "distortion";
    distortion.renderMode = 2;
    distortion.renderFlags = 3;
    VfxFlow burst;
    burst.flags = 3;
    burst.spawnDuration = 0.5f;
    // This second emitter carries just a flow module with other flags, so that a template with two
    // emitters does not hold the same one twice.
    distortion.modules = {VfxFlowModule(burst)};
    VfxEmitter unknown = distortion;
    // Type 11 is the first number after the types listed in the emitter above, which run to 10. It
    // comes after a valid module, so the reader has already accepted something when it meets the
    // unknown one.
    unknown.modules.push_back({11, {}});
    VfxEmitter noLoop = distortion;
    // A lifetime of zero is the only difference from the distortion emitter, which keeps the
    // default one.
    noLoop.lifetime = 0.0f;
    // Encoded once and kept, as the whole bytes and their first half are two separate seeds.
    const Bytes v2 = EncodeVfxTemplate(VfxTemplate{2, "every module", 2, {every, distortion}});
    Bytes cut = v2;
    cut.resize(v2.size() / 2);
    return Write("vfx_template", "every_module_v1", EncodeVfxTemplate(VfxTemplate{1, "every module", 0, {every}})) &&
           Write("vfx_template", "every_module_v2", v2) &&
           Write("vfx_template", "no_emitters", EncodeVfxTemplate(VfxTemplate{2, "empty", 0, {}})) &&
           Write("vfx_template", "unknown_module", EncodeVfxTemplate(VfxTemplate{2, "unknown", 0, {unknown}})) &&
           Write("vfx_template", "loop_of_no_length", EncodeVfxTemplate(VfxTemplate{2, "no loop", 0, {noLoop}})) &&
           Write("vfx_template", "cut_short", cut);
}

// One index in each of the formats 5, 6 and 7 without compression, then a gzip one and one whose
// tables end early. The group ids 0, 2, 5 and the file ids 0, 3 leave gaps, so a reader that took
// positions for ids would give itself away.
bool ClassicIndex() {
    bool ok = true;
    for (uint8_t format : {5, 6, 7}) {
        IndexLayout layout;
        layout.format = format;
        layout.version = 77;
        // Only format 6 carries names here; formats 5 and 7 go without, so both settings are
        // covered without doubling the files.
        layout.names = format == 6;
        layout.groups = {Group(0), Group(2, {{.id = 0}, {.id = 3}}), Group(5)};
        // Group 40000 and file 33000 are both past 32767, the largest signed 16-bit value, and go
        // into format 7 alone. The older two formats keep to small ids.
        if (format == 7) layout.groups.push_back(Group(40000, {{.id = 0}, {.id = 33000}}));
        ok = Write("classic_index", "format" + std::to_string(format), EncodeContainer(Compression::NONE, EncodeIndex(layout))) && ok;
    }
    IndexLayout layout;
    layout.groups = {Group(1), Group(4, {{.id = 1}, {.id = 2}, {.id = 9}})};
    ok = Write("classic_index", "gzip", EncodeContainer(Compression::GZIP, EncodeIndex(layout))) && ok;
    Bytes cut = EncodeContainer(Compression::NONE, EncodeIndex(layout));
    cut.resize(cut.size() - 6);  // the tables stop short; the stated length too
    // A container starts with one compression byte and four length bytes, and the length counts
    // what follows those five. A container of 60 bytes becomes 54 after the cut and must now state
    // 49. With the length put right the container opens normally, and the damage shows only when
    // the index tables are read.
    const Bytes length = U32(uint32_t(cut.size() - 5));
    std::copy(length.begin(), length.end(), cut.begin() + 1);
    ok = Write("classic_index", "tables_cut_short", cut) && ok;
    return ok;
}

// The chunk-table targets take the file count less two from the first byte.
bool ChunkTables() {
    bool ok = true;
    // The middle file is empty, so a valid table also has to cope with a chunk length of zero.
    const std::vector<Bytes> three = {Pattern(10, 1), Pattern(0, 2), Pattern(33, 3)};
    const Bytes twoChunks = Cat({{1}, ChunkGroupFiles(three, 2)});
    const Bytes oneChunk = Cat({{0}, ChunkGroupFiles({Pattern(5, 4), Pattern(7, 5)}, 1)});
    // The chunk lengths are given by hand here, one list per chunk: the first file is split as 2 +
    // 4 = 6 bytes and the second as 5 + 4 = 9. The sums must match the file sizes.
    const Bytes uneven = Cat({{0}, ChunkGroupFiles({Pattern(6, 6), Pattern(9, 7)}, {{2, 5}, {4, 4}})});
    Bytes negative = oneChunk;
    // The second file's delta made -20: its chunk length would be negative.
    const size_t delta = negative.size() - 1 - 4;
    // Writes -20 as 0xFFFFFFEC, high byte first. The last byte of the group is the chunk count and
    // the four before it are the second file's delta. Lengths are stored as differences, so the
    // first file has 5 bytes and the second would get 5 - 20 = -15.
    negative[delta] = 0xFF, negative[delta + 1] = 0xFF, negative[delta + 2] = 0xFF, negative[delta + 3] = 0xEC;
    Bytes tooManyChunks = oneChunk;
    // The final byte counts the chunks. With 255 chunks of two files the table would need 255 * 2
    // * 4 = 2040 bytes, where the whole input has 22.
    tooManyChunks.back() = 0xFF;  // a table larger than the bytes
    // Both targets read the same input, so each seed goes into both folders under the same name.
    for (const char* target : {"group_chunk_table", "dechunk_group_files"}) {
        ok = Write(target, "three_files_two_chunks", twoChunks) && ok;
        ok = Write(target, "two_files_one_chunk", oneChunk) && ok;
        ok = Write(target, "uneven_chunks", uneven) && ok;
        ok = Write(target, "negative_length", negative) && ok;
        ok = Write(target, "table_past_bytes", tooManyChunks) && ok;
    }
    return ok;
}

// archive, group (2), CRC (4), index length (2), index file, data file.
Bytes DiskCacheInput(uint8_t archive, uint16_t group, uint32_t crc, const Bytes& index, const Bytes& dataFile) {
    // Nine bytes stand before the index file: 1 + 2 + 4 + 2. The index has its length stated, in
    // two bytes, and the data file is whatever is left, so it must stay last.
    return Cat({{archive}, U16(group), U32(crc), U16(uint32_t(index.size())), index, dataFile});
}

bool DiskCacheChains() {
    bool ok = true;
    // At 300 bytes this group fits in a single sector.
    const Bytes small = Pattern(300, 9);
    const Bytes large = Pattern(1300, 11);  // three sectors
    // The chains lie one after the other: the small group takes sector 1 and the large one starts
    // at sector 2 and goes on to 4. The first arguments name archive 2 and the group, 1 or 3,
    // which a reader can compare with what it asked for.
    const Bytes dataFile = DataFileImage({SectorChain(2, 1, small, 1), SectorChain(2, 3, large, 2)});
    // One entry per group id, so the position is the id: groups 0 and 2 are empty, group 1 has 300
    // bytes from sector 1, and group 3 has 1300 bytes from sector 2. The start sectors must agree
    // with the chains built above.
    const Bytes index = Cat({IndexEntry(0, 0), IndexEntry(uint32_t(small.size()), 1), IndexEntry(0, 0),
                             IndexEntry(uint32_t(large.size()), 2)});
    // The only seed here that passes the real CRC of its group; the seeds after it pass 0 or a
    // wrong one.
    ok = Write("disk_cache_chain", "one_sector", DiskCacheInput(2, 1, Crc32(small), index, dataFile)) && ok;
    ok = Write("disk_cache_chain", "three_sectors", DiskCacheInput(2, 3, 0, index, dataFile)) && ok;
    ok = Write("disk_cache_chain", "wrong_crc", DiskCacheInput(2, 3, 0x12345678, index, dataFile)) && ok;
    // Asks for archive 4 in sectors that were written for archive 2, with the rest of the input
    // unchanged.
    ok = Write("disk_cache_chain", "other_archive", DiskCacheInput(4, 3, 0, index, dataFile)) && ok;
    Bytes looping = dataFile;
    // The second sector of group 3 (sector 3) names itself as the next.
    const size_t header = 3 * 520;
    // Bytes 4 to 6 of a sector header hold the number of the next sector. Sector 3 naming sector 3
    // makes a chain that never ends by itself, so a reader needs some other reason to stop.
    looping[header + 4] = 0, looping[header + 5] = 0, looping[header + 6] = 3;
    ok = Write("disk_cache_chain", "looping_chain", DiskCacheInput(2, 3, 0, index, looping)) && ok;
    Bytes cut = dataFile;
    // A sector takes 520 bytes, so removing 600 takes away the last one and reaches into the
    // sector before it. The index still states the full 1300 bytes.
    cut.resize(cut.size() - 600);
    ok = Write("disk_cache_chain", "file_cut_short", DiskCacheInput(2, 3, 0, index, cut)) && ok;
    return ok;
}

// Makes glyphs for A to Z and the space, and fills the caller's advances at the same time. The two
// results belong together: the advance of each letter is derived from its glyph. All other
// characters keep an empty default glyph and an advance of 0.
std::array<FontGlyph, 256> Glyphs(std::array<uint8_t, 256>& advances) {
    std::array<FontGlyph, 256> glyphs;
    advances.fill(0);
    for (int c = 'A'; c <= 'Z'; ++c) {
        FontGlyph& g = glyphs[c];
        // Widths run from 3 to 5 and heights from 5 to 6, so sizes vary between letters. For 'A',
        // which is 65, the width is 3 + 2 = 5 and the height 5 + 1 = 6.
        g.width = 3 + c % 3;
        g.height = 5 + c % 2;
        g.offsetY = 2;
        // One byte per pixel, row after row. The stroke drawn below sets one pixel in each row:
        // for 'A' the columns are 0, 0, 1, 2, 3, 4. Its division by height - 1 is sound because no
        // height is below 5.
        g.mask.assign(size_t(g.width * g.height), 0);
        // A slanted stroke, so that rows differ in their gaps.
        for (int y = 0; y < g.height; ++y) g.mask[size_t(y * g.width + (y * (g.width - 1)) / (g.height - 1))] = 1;
        // One pixel more than the glyph is wide, so the 5 pixel 'A' advances 6 and letters do not
        // touch.
        advances[c] = uint8_t(g.width + 1);
    }
    // The space has an advance but no pixels; only its vertical offset is set.
    glyphs[' '].offsetY = 7;
    advances[' '] = 3;
    return glyphs;
}

bool Fonts() {
    std::array<uint8_t, 256> advances;
    // The advances hold no values until this call has filled them, so it must stay ahead of both
    // metrics encoders.
    const std::array<FontGlyph, 256> glyphs = Glyphs(advances);
    const Bytes sprites = EncodeFontSprites(glyphs, 8, 10);
    const Bytes formA = EncodeFontMetricsA(advances, 7);
    const Bytes formB = EncodeFontMetricsB(MeasureFontMetrics(glyphs, advances));
    bool ok = true;
    // Sprites and metrics travel in one input: two bytes of sprite length, the sprites, then the
    // metrics up to the end. The same sprites serve both metric forms.
    ok = Write("font_metrics", "form_a", Cat({U16(uint32_t(sprites.size())), sprites, formA})) && ok;
    ok = Write("font_metrics", "form_b", Cat({U16(uint32_t(sprites.size())), sprites, formB})) && ok;
    Bytes cutB = formB;
    // Only the metrics are halved. The sprites before them stay whole and keep their right length,
    // so a reader gets as far as the kerning data before the bytes run out.
    cutB.resize(cutB.size() / 2);
    ok = Write("font_metrics", "form_b_cut", Cat({U16(uint32_t(sprites.size())), sprites, cutB})) && ok;
    // A font rasterised from the build's typeface: real glyph boxes, and
    // gaps that go below zero where ink reaches the advance.
    TypefaceFont typeface;
    std::string error;
    // When the typeface cannot be rasterised the seed is left out and ok is not touched, so the
    // run goes on and still counts as a success. The message in error is not printed.
    if (RasteriseTypeface(kSansTypeface, 11, typeface, error)) {
        const Bytes typefaceSprites = TypefaceFontSprites(typeface);
        ok = Write("font_metrics", "dejavu_11",
                   Cat({U16(uint32_t(typefaceSprites.size())), typefaceSprites, TypefaceFontMetrics(typeface)})) &&
             ok;
    }
    return ok;
}

// Drops bytes at both ends: skip at the front, cut at the back. Cut(b, 3, 17) turns 100 bytes into
// 80. The argument is a copy, so the caller's bytes stay whole. skip + cut must not exceed the
// size, as neither step checks.
Bytes Cut(Bytes b, size_t skip, size_t cut) {
    b.erase(b.begin(), b.begin() + long(skip));
    b.resize(b.size() - cut);
    return b;
}

bool EngineModels() {
    // The smallest useful batch: one triangle of three vertices, with a position and a texture
    // coordinate for each. The other batches copy it and change only what they test.
    EngineBatchRecord plain;
    plain.faceColours = {0x1234};
    plain.lods = {{0, 1, 2}};
    plain.positions = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    plain.uvs = {{0, 0}, {0x3C00, 0}, {0, 0x3C00}};
    EngineBatchRecord animated = plain;
    // Sets five flag bits, and the lists filled below are the extra data of this batch. Flag and
    // list have to be kept in step, as a reader goes by the flags to know which lists follow. Bit
    // 0x10 is left for the hidden batch.
    animated.flags = 1 | 2 | 4 | 8 | 0x20;
    animated.faceAlphas = {100};
    animated.faceLabels = {3};
    animated.lods = {{0, 1, 2}, {0, 1, 2}};
    animated.bones = {2, -1, 7};
    animated.skinJoints = {4, 5, 4, 0xFFFF};
    animated.skinWeights = {100, 0, 255, 0};
    EngineBatchRecord dropped = plain;
    // Two indices are one short of a triangle. In the seed built from this batch a valid one comes
    // after it, so a reader has to pass the first to reach the second.
    dropped.lods = {{0, 1}};
    EngineBatchRecord hidden = plain;
    hidden.flags = 1 | 0x10;
    bool ok = true;
    // A model without batches: the shortest record this encoder makes.
    ok = Write("model_raw_mw7", "empty", EncodeEngineModel({})) && ok;
    ok = Write("model_raw_mw7", "one_batch", EncodeEngineModel({2, 4, {plain}})) && ok;
    ok = Write("model_raw_mw7", "labels_bones_skin", EncodeEngineModel({2, 4, {animated, hidden}})) && ok;
    ok = Write("model_raw_mw7", "dropped_batch", EncodeEngineModel({2, 1, {dropped, plain}})) && ok;

    // Fields that are not named keep their defaults. The first billboard gives its size and look,
    // the second its labels, bone, joint and a negative depth offset, so together they reach every
    // field set here.
    const EngineBillboardRecord lamp{.x = 10, .y = 200, .width = 32, .height = 48, .colour = 0x2345, .transparency = 128};
    const EngineBillboardRecord bound{.y = 50, .colour = 0x0123, .faceLabel = 3, .bone = 7, .joint = 2,
                                      .billboardLabel = 9, .depthOffset = -4};
    EngineBillboardBatchRecord lamps{.materialPlusOne = 6, .billboards = {lamp, bound}};
    EngineModelRecord withBillboards(2, 4, {plain});
    withBillboards.billboardBatches = {lamps};
    ok = Write("model_raw_mw7", "billboards", EncodeEngineModel(withBillboards)) && ok;
    EngineBillboardBatchRecord overlong = lamps;
    // States three billboards while the batch holds two, so a reader that trusts the count runs on
    // into the bytes behind them.
    overlong.countOverride = 3;
    // Replaces the batch list instead of adding to it, so the seed holds the overlong batch alone.
    withBillboards.billboardBatches = {overlong};
    ok = Write("model_raw_mw7", "billboard_count_past_end", EncodeEngineModel(withBillboards)) && ok;

    EngineModelRecord sources(2, 4, {animated});
    EngineEmitterRecord emitter;
    emitter.idWord = 0x0005;
    // Three points, one for each corner of a triangle, with different bone and joint entries; -1
    // appears where a corner has none.
    emitter.points = {{{0, 0, 0, 2, -1}, {100, 0, 0, -1, 4}, {0, 0, 100, -1, -1}}};
    EngineEmitterRecord attachment = emitter;
    // The same emitter with the top bit of the id word added: 0x0005 becomes 0x8005. All other
    // bytes are equal, so the two differ only in how that bit is taken.
    attachment.idWord = 0x8005;
    sources.emitters = {emitter, attachment};
    sources.effectors = {{12, {5, 6, 7, 2, -1}}};
    ok = Write("model_raw_mw7", "emitters_effectors", EncodeEngineModel(sources)) && ok;
    return ok;
}

bool Animation() {
    AnimBaseRecord plain;
    plain.types = {0, 1, 2, 3, 5};
    // One label list for each of the five types above, in the same order. The lists may differ in
    // length, but their number has to match the types.
    plain.labels = {{0}, {1, 2}, {3}, {4, 5, 6}, {7}};
    AnimBaseRecord skeleton = plain;
    // Three joints in a line: the first has parent -1 and is the root, and the other two name the
    // joint before them. Only the root carries a matrix.
    skeleton.joints = {{-1, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1}}}, {0, {}}, {1, {}}};
    AnimBaseRecord cycle = skeleton;
    // Closes a ring: joint 0 now has parent 2, joint 2 has parent 1 and joint 1 has parent 0. A
    // walk towards the root would never meet -1.
    cycle.joints[0].parent = 2;
    bool ok = true;
    ok = Write("anim_base", "transforms_only", EncodeAnimBase(plain)) && ok;
    ok = Write("anim_base", "with_skeleton", EncodeAnimBase(skeleton)) && ok;
    ok = Write("anim_base", "cut_skeleton", Cut(EncodeAnimBase(skeleton), 0, 40)) && ok;
    ok = Write("anim_base", "parent_cycle", EncodeAnimBase(cycle)) && ok;

    // The second list has one flag byte per transform and the third the values, one for each bit
    // set in a flag. Here the bits add up to 3 + 3 + 1 + 2 + 1 + 1 + 0 + 1 = 12, and twelve values
    // follow. A flag changed alone would shift every value after it.
    ok = Write("anim_frame", "every_type",
               EncodeAnimFrame({1, {7, 7, 1, 3, 1, 1, 0, 4}, {1, 2, 3, 4, 5, 6, 64, 200, 64, -1, 9, 100}, {}})) && ok;
    ok = Write("anim_frame", "origin_before_rotation", EncodeAnimFrame({1, {0, 0, 1}, {64}, {}})) && ok;
    // Two bytes follow a frame that is otherwise complete, so its values end before the input
    // does.
    ok = Write("anim_frame", "trailing_bytes", EncodeAnimFrame({1, {1}, {5}, {1, 2}})) && ok;
    // -16384 and 16383 are the lowest and highest numbers that 15 bits with a sign can hold, so
    // this frame tests both ends of the wide form of a value.
    ok = Write("anim_frame", "wide_values", EncodeAnimFrame({1, {0, 7}, {-16384, 16383, 100}, {}})) && ok;

    // Key-frame seeds start after the version byte and base id, where the reader starts.
    KeyFrameRecord k;
    // The end time is set by hand and not taken from the curves, whose last key is at 10.
    k.end = 20;
    AnimCurveRecord c;
    c.type = 1;
    c.index = 1;
    c.subType = 2;
    c.postInfinity = 3;
    // Each curve has two keys, at 0 and 10. The variants below start as copies and change the
    // fields that pick other paths.
    c.keys = {{0, 0, 1, 0, 1, 1}, {10, 5, 1, 1, 1, 0}};
    AnimCurveRecord weighted = c;
    weighted.weighted = 1;
    weighted.subType = 4;
    // Asks for the longer index form although the index, 1, would fit in the short one. The two
    // forms must lead to the same curve.
    weighted.wideIndex = true;
    weighted.keys[0].outX = 30;
    AnimCurveRecord alpha = c;
    alpha.type = 4;
    alpha.subType = 16;
    alpha.preInfinity = 4;
    AnimCurveRecord outside = c;
    // An index of 40, where the other curves use 1, for a curve that points past what is there.
    outside.index = 40;
    k.curves = {c, weighted, alpha, outside};
    KeyFrameRecord none;
    none.end = 5;
    // The three bytes taken off are the version byte and the two-byte base id, 1 + 2 = 3.
    // Forgetting this cut would make the reader take the version for its first field.
    ok = Write("key_frame_file", "curves", Cut(EncodeKeyFrameFile(k), 3, 0)) && ok;
    // Loses 17 more bytes at the end, so the last curve is incomplete.
    ok = Write("key_frame_file", "cut", Cut(EncodeKeyFrameFile(k), 3, 17)) && ok;
    ok = Write("key_frame_file", "no_curves", Cut(EncodeKeyFrameFile(none), 3, 0)) && ok;
    return ok;
}

// The newer engine's skeleton, key-frame set and frame records, whole.
bool EngineAnimation() {
    SkeletonRecord rigged;
    rigged.types = {0, 2, 0, 3, 7, 6, 11};
    // Seven label lists for seven types. They include label 300, which does not fit in one byte,
    // and an empty list at the end.
    rigged.labels = {{0}, {1, 2}, {3}, {4}, {5, 300}, {1}, {}};
    rigged.joints = {{-1, {TranslatedBind(0, 10, 0)}}, {0, {TranslatedBind(4, 0, 1)}}, {1, {TranslatedBind(0, 0, 2)}}};
    // Both entries are joint numbers and so must be below three, the number of joints above.
    rigged.originJoints = {2, 0};
    SkeletonRecord twoPoses = rigged;
    // Only the stated number of poses changes. Each joint still carries its one bind matrix in the
    // record.
    twoPoses.poseCount = 2;
    SkeletonRecord noPoses = rigged;
    noPoses.poseCount = 0;
    SkeletonRecord backwards = rigged;
    // A child now stands where its parent should come first: joint 0 names joint 2, which leads
    // back through joint 1 to joint 0. Readers that build joints in one pass depend on parents
    // having lower numbers.
    backwards.joints[0].parent = 2;
    bool ok = true;
    ok = Write("engine_skeleton", "rigged", EncodeSkeleton(rigged)) && ok;
    ok = Write("engine_skeleton", "two_poses", EncodeSkeleton(twoPoses)) && ok;
    ok = Write("engine_skeleton", "no_poses", EncodeSkeleton(noPoses)) && ok;
    ok = Write("engine_skeleton", "parent_after_child", EncodeSkeleton(backwards)) && ok;
    // The cut takes 60 bytes off the end and none off the front.
    ok = Write("engine_skeleton", "cut", Cut(EncodeSkeleton(rigged), 0, 60)) && ok;

    KeyFrameRecord k;
    k.baseId = 5;
    k.start = 2;
    k.end = 30;
    // Makes a curve with three fixed keys at 0, 10 and 20, so that calls differ only in what the
    // curve drives. The last key is negative, which gives the curve a rise and a fall.
    const auto curve = [](uint8_t type, int index, uint8_t subType) {
        AnimCurveRecord c;
        c.type = type;
        c.index = index;
        c.subType = subType;
        c.keys = {{0, 0, 1, 0, 1, 1}, {10, 5, 1, 1, 1, 0}, {20, -2, 2, 0, 0, 0}};
        return c;
    };
    AnimCurveRecord weighted = curve(1, 1, 1);
    weighted.weighted = 1;
    weighted.preInfinity = 3;
    weighted.postInfinity = 4;
    weighted.keys[0].outX = 30;
    AnimCurveRecord unknownJoint = curve(1, 40, 2);
    // A joint number of 40 in the longer index form, in a set whose other curves stay valid.
    unknownJoint.wideIndex = true;
    k.curves = {curve(1, 0, 5), weighted, curve(3, 5, 10), curve(3, 5, 13), curve(4, 4, 16), curve(2, 8, 7),
                curve(2, 6, 4), curve(2, 7, 1), unknownJoint};
    KeyFrameRecord twice = k;
    // Adds a curve for the same type, index and sub-type as the first one in the set. Two curves
    // then claim one slot, and the reader has to settle which of them holds it and what becomes of
    // the other.
    twice.curves.push_back(curve(1, 0, 5));
    // These seeds keep the version byte and base id, because this target reads a file from its
    // beginning. The key_frame_file seeds in Animation leave them out, so the bytes of one target
    // do not suit the other.
    ok = Write("engine_key_frame_set", "every_target", EncodeKeyFrameFile(k)) && ok;
    ok = Write("engine_key_frame_set", "slot_twice", EncodeKeyFrameFile(twice)) && ok;
    ok = Write("engine_key_frame_set", "cut", Cut(EncodeKeyFrameFile(k), 0, 40)) && ok;
    ok = Write("engine_key_frame_set", "no_curves", EncodeKeyFrameFile(KeyFrameRecord{})) && ok;
    // Behaviours past the five known ones, on keys that start after frame 0.
    KeyFrameRecord unknown = k;
    AnimCurveRecord late = curve(1, 0, 6);
    late.preInfinity = 7;
    late.postInfinity = 200;
    // Moves the keys from 0, 10, 20 to 10, 20, 30. Frames before 10 then lie ahead of the first
    // key, where the behaviour before the curve decides the value.
    for (AnimKeyRecord& key : late.keys) key.time = int16_t(key.time + 10);
    // Replaces all curves with the late one, so nothing else in the set can hide its result.
    unknown.curves = {late};
    ok = Write("engine_key_frame_set", "unknown_infinity", EncodeKeyFrameFile(unknown)) && ok;

    SkeletonFrameRecord every;
    every.version = 2;
    every.skeletonId = 5;
    // One entry per transform, in the order of the skeleton's types. Some entries add bits above
    // the lowest three, and these bring values of their own into the list below, so flags and
    // values must be changed together.
    every.flags = {0x01, 0x07 | 0x08, 0x05 | 0x10, 0x02, 0x01, 0x01, 0, 0x07, 0x03, 0x01, 0x03, 0x01};
    every.values = {5, 1, 2, 3, 100, 16000, -40, 15000, 200, 9, 64, 1, 64, 2, 64, 3, 4, -5, -8000, 64, 300, 7};
    SkeletonFrameRecord rotate;
    rotate.flags = {0, 0, 0x02};
    // One flag bit with two values: a rotation in this format takes a pair for an axis, where the
    // older frame in Animation takes one value for each bit.
    rotate.values = {8000, 14000};
    SkeletonFrameRecord trailing;
    trailing.flags = {0, 0x01};
    trailing.values = {9};
    // These two bytes stand after the last value and belong to no transform.
    trailing.trailing = {0x40, 0x41};
    ok = Write("engine_anim_frame", "every_kind", EncodeSkeletonFrame(every)) && ok;
    ok = Write("engine_anim_frame", "rotate_only_y", EncodeSkeletonFrame(rotate)) && ok;
    ok = Write("engine_anim_frame", "trailing_bytes", EncodeSkeletonFrame(trailing)) && ok;
    ok = Write("engine_anim_frame", "cut", Cut(EncodeSkeletonFrame(every), 0, 12)) && ok;
    return ok;
}

// Download streams as the test world's asset server sends them; the first
// byte is the harness's: how the stream is cut and whether it is kept.
bool DownloadResponses() {
    using tvk::testworld::AssetServer;
    // The four containers differ in size and compression. The names speak of the response: 700
    // bytes no longer fit in its first block, while the 1500 patterned bytes shrink well under
    // gzip.
    const Bytes small = EncodeContainer(Compression::NONE, Pattern(30, 1));
    const Bytes twoBlocks = EncodeContainer(Compression::NONE, Pattern(700, 2));
    const Bytes packed = EncodeContainer(Compression::GZIP, Pattern(1500, 3));
    const Bytes empty = EncodeContainer(Compression::NONE, {});
    bool ok = true;
    ok = Write("download_responses", "one", Cat({{0x40}, AssetServer::EncodeResponse(0, 1, small)})) && ok;
    ok = Write("download_responses", "blocks_bytewise", Cat({{0x00}, AssetServer::EncodeResponse(2, 300, twoBlocks)})) && ok;
    // Three responses back to back in one stream, one of them for an empty container. The reader
    // must end each exactly where the next begins.
    ok = Write("download_responses", "several_dropped",
               Cat({{0xFF}, AssetServer::EncodeResponse(255, 255, packed), AssetServer::EncodeResponse(1, 0, empty),
                    AssetServer::EncodeResponse(3, 77, twoBlocks)})) && ok;
    // Starts group 5 of archive 1, breaks in with a complete response for another group, then
    // sends group 5 in full from its start. What was received of the first attempt must not end up
    // in the second.
    ok = Write("download_responses", "preempted",
               Cat({{0x03}, AssetServer::FirstBlock(1, 5, packed), AssetServer::EncodeResponse(255, 1, small),
                    AssetServer::EncodeResponse(1, 5, packed)})) && ok;
    Bytes deep = {0x7F};
    // Eleven responses are begun, each for another group, and none is finished. A reader that sets
    // interrupted responses aside needs a limit on how many it keeps, and this stream goes past
    // it.
    for (int i = 0; i < 11; ++i) deep = Cat({deep, AssetServer::FirstBlock(4, uint16_t(i), twoBlocks)});
    ok = Write("download_responses", "too_deep", deep) && ok;
    // A header written by hand, with a length of 0x04000001, which is 67108865 or one byte more
    // than 64 MiB, and only 40 bytes behind it.
    ok = Write("download_responses", "too_long", Cat({{0x10}, {5, 0, 9, 0, 0x04, 0x00, 0x00, 0x01}, Pattern(40, 4)})) && ok;
    // Cut two thirds of the way in: the packed group is smaller than one block.
    const Bytes whole = AssetServer::EncodeResponse(6, 6, packed);
    // The division rounds down, so the cut falls inside the response whatever size the compressed
    // group comes to.
    ok = Write("download_responses", "cut", Cat({{0x05}, Bytes(whole.begin(), whole.begin() + whole.size() * 2 / 3)})) && ok;
    // A length of some 48 MiB before 700 bytes: the kept container holds what
    // came, not what was stated.
    Bytes stated = twoBlocks;
    // Sets the highest byte of the container's length: 700, or 0x000002BC, becomes 0x030002BC,
    // which is 50332348. The bytes that follow are still the same 700.
    stated[1] = 0x03;
    ok = Write("download_responses", "states_more_than_comes", Cat({{0x20}, AssetServer::EncodeResponse(1, 2, stated)})) && ok;
    return ok;
}

// An eight-faced gem, one face in each colour, and one bucket's worth of
// 600 faces on one triangle with priorities 0 to 13.
ModelRecord GemModel() {
    // Vertex 0 is one tip, 1 to 4 the ring and 5 the other tip. The faces below go by these
    // numbers.
    ModelRecord gem;
    gem.vertices = {{0, -40, 0, 0, {}}, {30, 0, 0, 0, {}}, {0, 0, 30, 0, {}}, {-30, 0, 0, 0, {}},
                    {0, 0, -30, 0, {}}, {0, 40, 0, 0, {}}};
    // Each turn adds one face at the first tip and one at the other, so even face numbers belong
    // to vertex 0 and odd ones to vertex 5. ClassicModelUploads relies on that order when it picks
    // faces 0, 1 and 2. The remainder closes the ring: at i = 3 the first face is 0, 1, 4.
    for (int i = 0; i < 4; ++i) {
        gem.faces.push_back({0, 1 + (i + 1) % 4, 1 + i, uint16_t(0x0A60 + 0x1000 * i)});
        // Names the ring vertices in the opposite order to the face above, so both halves face
        // outwards: for i = 0 the pair is 0, 2, 1 and 5, 1, 2. The last field is 1 here and left
        // at its default above.
        gem.faces.push_back({5, 1 + i, 1 + (i + 1) % 4, uint16_t(0x4A50 + 0x1000 * i), 1});
    }
    return gem;
}

ModelRecord CrowdModel() {
    ModelRecord crowd;
    crowd.vertices = {{-100, -100, 0, 0, {}}, {0, 100, 0, 0, {}}, {100, -100, 0, 0, {}}};
    // All 600 faces use the same three vertices and so have the same depth, which puts them in one
    // bucket. The priorities go round from 0 to 13: as 600 is 42 * 14 + 12, priorities 0 to 11 get
    // 43 faces and the last two get 42. The colours, 100 to 699, tell the faces apart.
    for (int f = 0; f < 600; ++f) crowd.faces.push_back({0, 1, 2, uint16_t(100 + f), 0, int8_t(f % 14)});
    crowd.priority = 255;
    return crowd;
}

// Model records for the renderer, each behind the harness's seven bytes
// (call, yaw, pitch, depth): an item view, a scene model crossing the near
// plane, one bucket holding 600 faces with priorities past 11, and an
// orthographic view at depth 0.
bool ModelRenders() {
    ModelRecord gem = GemModel();
    gem.renderTypes = true;
    const ModelRecord crowd = CrowdModel();
    // Packs the seven leading bytes, 1 + 2 + 2 + 2. The depth is signed and goes through an
    // unsigned cast, so a negative one would keep its bit pattern.
    const auto view = [](uint8_t call, uint16_t yaw, uint16_t pitch, int16_t depth) {
        return Cat({{call}, U16(yaw), U16(pitch), U16(uint16_t(depth))});
    };
    bool ok = true;
    ok = Write("model_render", "item_view", Cat({view(0, 300, 180, 1400), EncodeModel(gem, ModelLayout::OB3)})) && ok;
    // The gem reaches 30 units to each side in depth and is drawn at a depth of 20, so some of its
    // vertices lie behind others that are still in front of the viewer.
    ok = Write("model_render", "scene_near_plane", Cat({view(2, 100, 0, 20), EncodeModel(gem, ModelLayout::OB2)})) && ok;
    ok = Write("model_render", "scene_box_pick", Cat({view(0x0A, 0, 100, 900), EncodeModel(gem, ModelLayout::OB3)})) && ok;
    // The other scenes draw eight faces; this one puts the 600 of the crowd into the sorter at
    // once.
    ok = Write("model_render", "full_bucket", Cat({view(0, 0, 0, 1400), EncodeModel(crowd, ModelLayout::OB3)})) && ok;
    ok = Write("model_render", "orthog_at_zero", Cat({view(1, 0, 0, 0), EncodeModel(gem, ModelLayout::OB3)})) && ok;
    return ok;
}

// Model records for the GPU path's upload and render-thread drawing, each
// behind the harness's seven bytes (decoration: outline width, tint alpha,
// outline only; yaw, pitch, depth): a plain scene model, one outlined and
// tinted, its highlight pass, a textured model mapped on its own faces and
// on a texture-space triangle, and one bucket of 600 faces with priorities
// past 11.
bool ClassicModelUploads() {
    ModelRecord gem = GemModel();
    gem.alpha = true;
    // Face 1 is one of the faces at the second tip. With one transparent face among opaque ones,
    // both kinds have to be handled within a single model.
    gem.faces[1].alpha = 100;
    ModelRecord textured = gem;
    textured.textures = true;
    textured.mappings = {ModelMapping{}};
    // The texture space is spanned by vertices 0, 1 and 2. Faces refer to this mapping by its
    // position in the list, 0.
    textured.mappings[0].p = 0, textured.mappings[0].m = 1, textured.mappings[0].n = 2;
    // Two textured faces with different mapping: face 0 names a texture but no mapping, so its own
    // corners are used, and face 2 names mapping 0 as well. The others stay plain.
    textured.faces[0].texture = 3;
    textured.faces[2].texture = 0;
    textured.faces[2].texCoord = 0;
    const ModelRecord crowd = CrowdModel();
    const auto view = [](uint8_t decoration, uint16_t yaw, uint16_t pitch, int16_t depth) {
        return Cat({{decoration}, U16(yaw), U16(pitch), U16(uint16_t(depth))});
    };
    bool ok = true;
    ok = Write("classic_model_upload", "plain", Cat({view(0, 300, 180, 900), EncodeModel(gem, ModelLayout::OB2)})) && ok;
    // The decoration byte 0x53 asks for an outline and a tint together, on a view that is
    // otherwise like the plain one.
    ok = Write("classic_model_upload", "outline_and_tint",
               Cat({view(0x53, 100, 0, 600), EncodeModel(gem, ModelLayout::OB3)})) && ok;
    // 0xD3 is 0x53 with bit 7 added. Outline width and tint stay the same, so the two seeds differ
    // only in which pass is drawn.
    ok = Write("classic_model_upload", "highlight_pass",
               Cat({view(0xD3, 100, 0, 600), EncodeModel(gem, ModelLayout::OB3)})) && ok;
    ok = Write("classic_model_upload", "textured",
               Cat({view(0, 0, 100, 700), EncodeModel(textured, ModelLayout::OB3)})) && ok;
    ok = Write("classic_model_upload", "full_bucket",
               Cat({view(0x01, 0, 0, 1400), EncodeModel(crowd, ModelLayout::OB3)})) && ok;
    return ok;
}

// Local-mode pack files; the first byte is the harness's (bit 0 index only,
// bits 1 to 3 the encode type).
bool CaskPackFiles() {
    // Three groups with ids 0, 3 and 4, one for each compression: none, gzip and bzip2. The gap
    // between 0 and 3 shows whether ids or positions are used.
    CaskFixtureArchive source;
    source.flags = 2;
    CaskFixtureGroup one;
    one.id = 0;
    one.files = {Pattern(40, 1)};
    CaskFixtureGroup two;
    two.id = 3;
    two.compression = Compression::GZIP;
    // The ids go with the files in the same order: file 0 has 20 bytes and file 2 has 9. The other
    // groups hold one file each and leave the list empty.
    two.fileIds = {0, 2};
    two.files = {Pattern(20, 2), Pattern(9, 3)};
    CaskFixtureGroup packed;
    packed.id = 4;
    packed.compression = Compression::BZIP2;
    packed.files = {Pattern(300, 4)};
    source.groups = {one, two, packed};
    const Bytes pack = EncodeCaskPackFile(BuildCaskArchive(source));
    bool ok = true;
    // The three whole seeds share the same pack, and only the leading byte differs. 0x02 has bit 0
    // clear, so the index is not read alone, and puts 1 in the encode type.
    ok = Write("cask_pack_file", "three_groups", Cat({{0x00}, pack})) && ok;
    ok = Write("cask_pack_file", "index_only", Cat({{0x01}, pack})) && ok;
    ok = Write("cask_pack_file", "dxt", Cat({{0x02}, pack})) && ok;
    // Seven bytes are missing at the end of the file, which is where the bzip2 group lies; the
    // index and the first two groups are complete.
    ok = Write("cask_pack_file", "cut_in_last_group", Cat({{0x00}, Bytes(pack.begin(), pack.end() - 7)})) && ok;
    return ok;
}

// Newer-store replies as the test world's store server sends them; the first
// byte is the harness's (requests queued, read step).
bool CaskNetReplies() {
    using tvk::testworld::StoreServer;
    const Bytes small = EncodeContainer(Compression::NONE, Pattern(30, 1));
    const Bytes packed = EncodeContainer(Compression::GZIP, Pattern(900, 2));
    // Large enough that the server splits it into more than one block. The interleaved seed reads
    // blocks 0 and 1 by number, so a size that fits in one block would index past the list.
    const Bytes big = EncodeContainer(Compression::NONE, Pattern(110000, 3));
    // Sends the blocks of one reply without anything between them, as when nothing else is on the
    // connection.
    auto join = [](const std::vector<Bytes>& blocks) {
        Bytes out;
        for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
        return out;
    };
    const std::vector<Bytes> bigBlocks = StoreServer::EncodeBlocks(1, 1, false, big);
    bool ok = true;
    // Group 0 is a prefetch request, group 1 urgent.
    ok = Write("cask_net_replies", "one_prefetch", Cat({{0x01}, join(StoreServer::EncodeBlocks(1, 0, true, small))})) && ok;
    // Block 0 of the urgent reply, then a whole prefetch reply, then block 1. Each reply has to
    // collect its own bytes while the other is unfinished.
    ok = Write("cask_net_replies", "interleaved",
               Cat({{0x02}, bigBlocks[0], join(StoreServer::EncodeBlocks(1, 0, true, packed)), bigBlocks[1]})) && ok;
    ok = Write("cask_net_replies", "bytewise", Cat({{0x32}, join(StoreServer::EncodeBlocks(1, 1, false, packed))})) && ok;
    // Group 77 of archive 3 is neither of the two groups that the harness asks for, so no request
    // waits for this reply.
    ok = Write("cask_net_replies", "unmatched", Cat({{0x02}, join(StoreServer::EncodeBlocks(3, 77, false, small))})) && ok;
    // The last four bytes are a length of 0xFFFFFFF0, which is -16 when read as a signed number.
    // No data follows.
    ok = Write("cask_net_replies", "negative_length", Cat({{0x02}, {1, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xF0}})) && ok;
    ok = Write("cask_net_replies", "empty_container",
               Cat({{0x02}, join(StoreServer::EncodeBlocks(1, 1, false, EncodeContainer(Compression::NONE, {})))})) && ok;
    // A header stating some 60 MB before 3000 bytes: the reply's buffer holds
    // what came, not what was stated.
    Bytes stated = EncodeContainer(Compression::NONE, Pattern(3000, 4));
    // The length becomes 0x03C00000, or 62914560, in place of 3000. Only these four bytes change,
    // so the container is otherwise intact.
    stated[1] = 0x03, stated[2] = 0xC0, stated[3] = 0, stated[4] = 0;
    ok = Write("cask_net_replies", "states_more_than_comes", Cat({{0x01}, join(StoreServer::EncodeBlocks(1, 0, true, stated))})) && ok;
    return ok;
}

// Downloads as the worker checks them; the first byte is the harness's (bit 0
// group, bit 1 urgent, bit 2 server compressed, bits 6 and 7 files - 1).
bool CaskWorkerDownloads() {
    // Two bytes that go behind the container of a group. The index seed has none, because only
    // groups carry this footer.
    const Bytes two = {0, 0};
    bool ok = true;
    ok = Write("cask_worker_downloads", "index", Cat({{0x00}, EncodeContainer(Compression::GZIP, Pattern(60, 1))})) && ok;
    ok = Write("cask_worker_downloads", "urgent_group", Cat({{0x03}, EncodeContainer(Compression::BZIP2, Pattern(80, 2)), two})) && ok;
    // 0x43 has bits 0, 1 and 6 set: a group, urgent, and a file count less one of 1. The count has
    // to agree with the two files packed here.
    ok = Write("cask_worker_downloads", "two_files",
               Cat({{0x43}, EncodeContainer(Compression::NONE, ChunkGroupFiles({Pattern(10, 3), Pattern(7, 4)})), two})) && ok;
    // 0x05 sets bits 0 and 2, a group that the server compressed, and leaves the urgent bit clear.
    ok = Write("cask_worker_downloads", "server_compressed", Cat({{0x05}, EncodeContainer(Compression::GZIP, Pattern(40, 5)), two})) && ok;
    // Nothing but the footer: once its two bytes are taken off, no container is left.
    ok = Write("cask_worker_downloads", "footer_only", Bytes{0x01, 0, 0}) && ok;
    return ok;
}

// Row blobs of the disk cache; the first byte is the harness's (bit 0 server
// compressed, bits 1 and 2 files - 1).
bool CaskDiskBlobs() {
    const Bytes data = Pattern(500, 6);
    // An eight-byte header that ends in the unpacked length, high byte first: 500 is 0, 0, 0x01,
    // 0xF4. Only the low two bytes are computed, so the data must stay below 65536 bytes.
    Bytes zlb = {0x5A, 0x4C, 0x42, 0x01, 0, 0, uint8_t(data.size() >> 8), uint8_t(data.size())};
    const Bytes gz = CompressGZip(data);  // a gzip member; the seed only needs bytes that zlib may refuse
    bool ok = true;
    // The header states a length of zero and the input ends there, without any compressed stream.
    ok = Write("cask_disk_blobs", "zlb_empty", Bytes{0x00, 0x5A, 0x4C, 0x42, 0x01, 0, 0, 0, 0}) && ok;
    ok = Write("cask_disk_blobs", "zlb_not_zlib", Cat({{0x00}, zlb, gz})) && ok;
    ok = Write("cask_disk_blobs", "server_container", Cat({{0x01}, EncodeContainer(Compression::GZIP, data)})) && ok;
    // 0x03 sets bit 0 for the server's own container and puts 1 in bits 1 and 2, which means two
    // files.
    ok = Write("cask_disk_blobs", "server_two_files",
               Cat({{0x03}, EncodeContainer(Compression::NONE, ChunkGroupFiles({Pattern(9, 1), Pattern(4, 2)}))})) && ok;
    ok = Write("cask_disk_blobs", "plain_bytes", Cat({{0x00}, data})) && ok;
    // compressBound gives the largest size that compress can produce for this input, so the output
    // always fits. compress then writes the true size into packedSize, and the buffer is shrunk to
    // it; without that the seed would end in unused zeros.
    Bytes packed(compressBound(uLong(data.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, data.data(), uLong(data.size()));
    packed.resize(packedSize);
    ok = Write("cask_disk_blobs", "zlb", Cat({{0x00}, zlb, packed})) && ok;
    // Flipping the lowest bit turns 0xF4 into 0xF5, so the header states 501 bytes for a stream
    // that unpacks to 500. This changes zlb in place and so has to come after the seeds that need
    // the right length.
    zlb[7] ^= 1;  // a stated length the stream does not fill
    ok = Write("cask_disk_blobs", "zlb_wrong_length", Cat({{0x00}, zlb, packed})) && ok;
    return ok;
}

bool ConfigRecords() {
    // Sets the fields one after the other so that a single record reaches every branch of the
    // decoder. The heads list keeps -1 in the places that have none.
    IdkRecord full;
    full.bodyPart = 3;
    full.models = std::vector<uint16_t>{1, 2};
    full.disable = true;
    full.recolour = {{0x3C40, 0x1111}};
    full.retexture = {{10, 12}};
    full.heads = {5, -1, -1, -1, 6};
    IdkRecord odd;
    // Bytes placed in the record as they are, for operations that the typed fields cannot express.
    odd.raw = {65, 0, 1, 7, 69, 0xFF, 0xFF};
    Bytes cut = EncodeIdk(full);
    // Six bytes are taken off the end, so the record stops in the middle of a list and has no
    // closing byte.
    cut.resize(cut.size() - 6);
    bool ok = Write("idk_record", "every_field", EncodeIdk(full));
    ok = Write("idk_record", "odd_opcodes", EncodeIdk(odd)) && ok;
    ok = Write("idk_record", "cut_in_list", cut) && ok;
    ok = Write("idk_record", "empty_record", EncodeIdk(IdkRecord{})) && ok;

    EnumRecord strings;
    strings.inputType = 'i';
    strings.outputType = 's';
    strings.defaultString = "none";
    // Key 1 appears twice with different texts, so the decoder must settle which of the two a
    // lookup finds.
    strings.stringValues = std::vector<std::pair<int32_t, std::string>>{{1, "one"}, {1, "again"}};
    EnumRecord ints;
    ints.defaultInt = -1;
    // The keys are not in ascending order, 3 before 1. A reader that searches by halves would have
    // to sort them first.
    ints.intValues = std::vector<std::pair<int32_t, int32_t>>{{3, 10}, {1, 20}};
    ints.raw = {9};
    Bytes cutEnum = EncodeEnum(ints);
    // The seven missing bytes take the end of the entries with them, while the count before the
    // entries still promises them all.
    cutEnum.resize(cutEnum.size() - 7);
    ok = Write("enum_record", "strings", EncodeEnum(strings)) && ok;
    ok = Write("enum_record", "ints_and_unknown", EncodeEnum(ints)) && ok;
    ok = Write("enum_record", "cut_in_entries", cutEnum) && ok;

    // After the operation come a two-byte variable number and then the first and last bit. Bits 4
    // to 7 are four bits, for values from 0 to 15.
    ok = Write("varbit_record", "bits_4_to_7", ConfigRecordWriter().Op(1).P2(12).P1(4).P1(7).Finish()) && ok;
    // The range runs from 31 down to 0, with the first bit above the last, and an operation that
    // this record does not define stands before it.
    ok = Write("varbit_record", "unknown_then_range", ConfigRecordWriter().Op(2).Op(1).P2(7).P1(31).P1(0).Finish()) && ok;
    // Finish(false) leaves out the closing byte. The record stops after the variable number, so
    // both bit numbers are missing.
    return Write("varbit_record", "cut_in_range", ConfigRecordWriter().Op(1).P2(12).Finish(false)) && ok;
}

bool OverlayAndFloorRecords() {
    // Sets the fields of a single hitmark, with a sprite id above 65535 and a negative scroll, so
    // that the wide and the signed forms are both written.
    HitmarkRecord hit;
    hit.font = 1;
    hit.textColour = 0xFFD200;
    hit.iconSprite = 70000;
    hit.backgroundSprite = 2;
    hit.scrollX = -20;
    hit.text = "%1/%1";
    hit.displayTime = 50;
    hit.replaceMode = 1;
    hit.fadeStart = 25;
    hit.fadeNow = true;
    HitmarkRecord multi;
    // 0xFFFF stands for "not used" in the two variable fields and in a variant slot. This record
    // chooses by the second variable and has a default; the one below chooses by the first and has
    // none. Exactly one of the two variables is set in each.
    multi.multi = HitmarkMulti{0xFFFF, 5, uint16_t(4), {7, 0xFFFF, 9}};
    HitmarkRecord multiNoDefault;
    multiNoDefault.multi = HitmarkMulti{3, 0xFFFF, std::nullopt, {1, 2}};
    Bytes cutMulti = EncodeHitmark(multi);
    cutMulti.resize(cutMulti.size() - 4);
    bool ok = Write("hitmark_record", "every_field", EncodeHitmark(hit));
    ok = Write("hitmark_record", "multi_with_default", EncodeHitmark(multi)) && ok;
    ok = Write("hitmark_record", "multi_by_varbit", EncodeHitmark(multiNoDefault)) && ok;
    ok = Write("hitmark_record", "cut_in_variants", cutMulti) && ok;
    // Written operation by operation, because the text needs version 1 in front of it. Two more
    // operations follow the text, so the decoder's position after the refused string shows in how
    // it reads them.
    ok = Write("hitmark_record", "bad_text_version",
               ConfigRecordWriter().Op(8).VersionedString("ab", 1).Op(15).Op(9).P2(50).Finish()) && ok;

    // Includes two fields named unused, so that the decoder has to step over their bytes to stay
    // in line with those that follow.
    HeadbarRecord bar;
    bar.unused1 = 300;
    bar.sortPriority = 2;
    bar.replacePriority = 3;
    bar.fadeNow = true;
    bar.displayTime = 500;
    bar.unused6 = 9;
    bar.fullSprite = 0;
    bar.emptySprite = 40000;
    bar.fadeStart = 20;
    bar.width = 60;
    bar.spriteInset = 4;
    // Bytes outside the typed fields, added as they stand.
    bar.raw = {9, 12, 200};
    Bytes cutBar = EncodeHeadbar(bar);
    // Twelve bytes are removed, which puts the end inside the operation that holds a sprite.
    cutBar.resize(cutBar.size() - 12);
    ok = Write("headbar_record", "every_field", EncodeHeadbar(bar)) && ok;
    ok = Write("headbar_record", "cut_in_sprite", cutBar) && ok;

    // Two bytes of identifier, then the record.
    OverlayRecord overlay;
    // Both colours, the texture and the two switches are set, so the record holds a value for each
    // typed field named here, with raw bytes added.
    overlay.rgb = 0xFF00FF;
    overlay.texture = 7;
    overlay.noOcclude = true;
    overlay.secondaryRgb = 0x00FF00;
    overlay.defaultWater = true;
    overlay.raw = {3, 4, 6};
    UnderlayRecord underlay;
    underlay.rgb = 0x204060;
    // Leaves out the closing byte of an otherwise complete underlay. The decoder then meets the
    // end of the input where it expects another operation.
    underlay.end = false;
    ok = Write("floor_record", "overlay", Cat({U16(41), EncodeOverlay(overlay)})) && ok;
    ok = Write("floor_record", "underlay_without_end", Cat({U16(2), EncodeUnderlay(underlay)})) && ok;
    // A colour takes three bytes after its operation and only two are given.
    return Write("floor_record", "cut_colour", Cat({U16(0), {1, 0xFF, 0x00}})) && ok;
}

// Each seed is the type's selector byte followed by a record.
bool ClassicRecordTypes() {
    // The selectors run from 0 to 6 in the order of the writes below: npc, spot, param, struct,
    // inv, varp, varc. They must match the target's own numbering, so a new type goes at the end.
    const auto seed = [](uint8_t type, const Bytes& record) {
        Bytes out{type};
        out.insert(out.end(), record.begin(), record.end());
        return out;
    };
    NpcRecord npc;
    npc.models = std::vector<uint16_t>{1, 2};
    npc.name = "Guard";
    npc.walkAnims = std::array<uint16_t, 4>{1, 2, 3, 4};
    // Five slots: one ordinary text, one that reads "Hidden" and three that are empty. The word is
    // handled apart from ordinary texts, so both belong in the seed.
    npc.ops = {std::string("Talk-to"), std::string("Hidden"), std::nullopt, std::nullopt, std::nullopt};
    // The first number is a set of bits with one icon pair for each bit: 0x05 has bits 0 and 2
    // set, and two pairs follow. Adding a pair needs another bit.
    npc.headIcons = std::make_pair(uint8_t(0x05), std::vector<std::pair<uint16_t, uint8_t>>{{10, 1}, {20, 3}});
    npc.variants = NpcRecord::Variants{12, 0xFFFF, uint16_t(9), {1, 2}};
    // One parameter is a number and the other a text, the two kinds of value a parameter can hold.
    npc.params = {{5, int32_t(-9)}, {6, std::string("text")}};
    Bytes cutNpc = EncodeNpc(npc);
    cutNpc.resize(cutNpc.size() - 9);
    SpotRecord spot;
    spot.model = 3;
    spot.anim = 0xFFFF;
    spot.angle = 90;
    spot.recolour = {{1, 2}};
    ParamRecord param;
    param.type = 's';
    param.defaultString = "none";
    param.noAutoDisable = true;
    bool ok = Write("classic_record_types", "npc", seed(0, EncodeNpc(npc)));
    ok = Write("classic_record_types", "npc_cut", seed(0, cutNpc)) && ok;
    ok = Write("classic_record_types", "spot", seed(1, EncodeSpot(spot))) && ok;
    ok = Write("classic_record_types", "param", seed(2, EncodeParam(param))) && ok;
    ok = Write("classic_record_types", "struct", seed(3, EncodeStruct({{1, int32_t(2)}, {3, std::string("x")}}))) && ok;
    ok = Write("classic_record_types", "inv", seed(4, EncodeInv(uint16_t(28)))) && ok;
    ok = Write("classic_record_types", "varp", seed(5, EncodeVarp(uint16_t(3)))) && ok;
    return Write("classic_record_types", "varc", seed(6, EncodeClientVar(true))) && ok;
}

// Sequence records: frames, labels, masks, sounds and key-frame fields.
bool SeqRecords() {
    // In the first operation a count of 2 is followed by three values for each frame, stored one
    // kind after the other and not frame by frame. Each of the other counts is likewise followed
    // by exactly that many entries.
    bool ok = Write("seq_record", "frames_and_labels",
                    ConfigRecordWriter()
                        .Op(1).P2(2).P2(5).P2(4).P2(3).P2(0).P2(7).P2(7)
                        .Op(3).P1(2).P1(4).P1(9)
                        .Op(12).P1(1).P2(0xFFFF).P2(2)
                        .Op(13).P1(2).P3(0x10203).P3(0x40506)
                        .Op(2).P2(1).Op(5).P1(8).Op(8).P1(3).Op(11).P1(0)
                        .Finish());
    ok = Write("seq_record", "key_framed",
               ConfigRecordWriter()
                   .Op(14).P4(11).Op(16).P2(2).P2(9)
                   .Op(15).P2(1).P2(2).P3(6)
                   .Op(17).P1(2).P1(0).P1(255)
                   .Op(9).P1(1).Op(10).P1(1)
                   .Finish()) && ok;
    // The unknown operation comes first, so what happens to the known one behind it depends on how
    // the decoder goes on.
    ok = Write("seq_record", "unknown_then_priority", ConfigRecordWriter().Op(200).Op(5).P1(8).Finish()) && ok;
    // Promises three frames, gives two values and has no closing byte.
    return Write("seq_record", "cut_in_frames", ConfigRecordWriter().Op(1).P2(3).P2(5).P2(5).Finish(false)) && ok;
}

// Tile coordinates in their two text forms and near misses.
bool CoordGridTexts() {
    // The name of each pair becomes the file name and the text its whole content, with no length
    // or closing zero. Three parts name a map square and five a tile within it. The others miss
    // that in one way each, by a letter, a sign, an empty part or a number out of range.
    const std::pair<const char*, std::string> seeds[] = {
        {"five_parts", "0,50,50,22,18"}, {"square_centre", "0,50,50"}, {"not_a_level", "a,50,50"},
        {"null", "-1,-1,-1,63,63"},      {"unchecked_tile", "3,+99,255,x,63"}, {"empty_part", "0,,50"}};
    bool ok = true;
    for (const auto& [name, text] : seeds) ok = Write("coord_grid_text", name, Bytes(text.begin(), text.end())) && ok;
    return ok;
}

// Op-group texts: blank, short, full, overlong and wildcard forms, and a
// hostile pattern.
bool OpGroupTexts() {
    // The first field is the type, the second the name and the rest are the ops, parted by upright
    // bars. twelve_fields counts the ops alone: with type and name it has fourteen. Shorter texts
    // leave the later fields out altogether instead of leaving them empty.
    const std::pair<const char*, std::string> seeds[] = {
        {"empty", ""},
        {"type_only", "2"},
        {"name_only", "2|Goblin"},
        {"one_op", "2|Goblin|Attack"},
        {"twelve_fields", "3|Tree|a|b|c|d|e|f|g|h|i|j|k|l"},
        {"wildcards", "2|Gob*|*|*|*|*|*|*|*|*|*|*"},
        {"any_type", "0|Goblin|Attack"},
        {"reserved", "4|Co#ns%|Take*|Use|"},
        // Found by fuzzing: nine stars against a long op once took minutes.
        {"regression_stars_against_a_long_name", "0|x|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|*a*a*a*a*a*a*a*a*a*b"}};
    bool ok = true;
    for (const auto& [name, text] : seeds) ok = Write("op_group_text", name, Bytes(text.begin(), text.end())) && ok;
    return ok;
}

// World effect messages: the decoder's number, then a payload as the test
// world's server sends it, and a few cut short.
bool WorldEffectMessages() {
    namespace fx = tvk::testworld::effects;
    fx::ProjAnim proj;
    // Start and offset differ in sign and size on the two axes, and the target is negative, so
    // swapped axes or a lost sign would show.
    proj.sourceX = 40;
    proj.sourceZ = 61;
    proj.dx = -3;
    proj.dz = 5;
    proj.spotAnim = 12;
    proj.target = -3;
    proj.endCycle = 40;
    proj.angle = 16;
    // The order is part of the input format: a message's position in this table becomes its
    // decoder number below. An entry put in the middle would send every later payload to the wrong
    // decoder.
    const std::pair<const char*, Bytes> seeds[] = {
        {"projectile", fx::ProjAnimSpecific(proj)},
        {"loc_anim", fx::LocAnimSpecific(102, 5, 10, 1, 400)},
        {"map_anim", fx::MapAnimSpecific(7, 103, 0, 20, 5)},
        {"npc_anim", fx::NpcAnimSpecific(300, -1, 4)},
        {"player_anim", fx::PlayerAnimSpecific(808, 0)},
        {"npc_spotanim", fx::NpcSpotAnimSpecific(300, 2, 65535, -20, 3)},
        {"player_spotanim", fx::PlayerSpotAnimSpecific(5, 1, 99, 100, 0)},
        {"npc_headicon", fx::NpcHeadIconSpecific(300, 9, 1234, 2)},
        {"hint_arrow_tile", fx::HintArrowTile(4, 3200, 3201, 40)},
    };
    bool ok = true;
    uint8_t which = 0;
    for (const auto& [name, payload] : seeds) {
        // The number is taken from the running count and then raised, so the first entry gets 0.
        Bytes seed {which++};
        seed.insert(seed.end(), payload.begin(), payload.end());
        ok = Write("world_effect_messages", name, seed) && ok;
        // Halves the seed with its number byte included: a payload of 9 bytes makes 10, and 5
        // stay, the number and four payload bytes. The whole seed must be written before this, as
        // it is cut in place.
        seed.resize(seed.size() / 2);
        ok = Write("world_effect_messages", std::string(name) + "_cut", seed) && ok;
    }
    return ok;
}

// Variable, stat, inventory and camera messages: the decoder's number, then
// a payload as the test world's server sends it, and each cut short.
bool VariableCameraMessages() {
    namespace vars = tvk::testworld::vars;
    namespace cam = tvk::testworld::camera;
    // As with the effect messages, the position in the table is the decoder number, so new
    // messages go at the end. The partial inventory names its slots out of order, 0, 200, 27, and
    // an item of -1 stands for an empty slot.
    const std::pair<const char*, Bytes> seeds[] = {
        {"varp_large", vars::VarpLarge(3999, -5)},
        {"varp_small", vars::VarpSmall(12, -127)},
        {"stat", vars::UpdateStat(24, 99, 13034431)},
        {"inv_full", vars::UpdateInvFull(-70001, 93, {{995, 1}, {-1, 0}, {4151, 70000}})},
        {"inv_partial", vars::UpdateInvPartial(2, 93, {{0, 995, 5}, {200, -1, 0}, {27, 4151, 255}})},
        {"cam_moveto", cam::MoveTo(10, 20, 300, 4, 100)},
        {"cam_moveto_cycles", cam::MoveToCycles(20, 30, 400, 8, true, 1)},
        {"cam_moveto_arc", cam::MoveToArc(20, 30, 400, 5, 6, 8, false, 3)},
        {"cam_rotateto_coordinate", cam::RotateToCoordinate(10, 20, 0, 12, 2)},
        {"cam_rotateto", cam::RotateTo(-200, 500, 10, 0)},
        {"cam_shake", cam::Shake(4, 2, 30, 9)},
        {"cam_smoothreset", cam::SmoothReset(1, 2, 3, 4)},
    };
    bool ok = true;
    uint8_t which = 0;
    for (const auto& [name, payload] : seeds) {
        Bytes seed {which++};
        seed.insert(seed.end(), payload.begin(), payload.end());
        ok = Write("variable_camera_messages", name, seed) && ok;
        // Keeps one byte more than half: a payload of 6 makes a seed of 7, and 7 / 2 + 1 = 4 stay,
        // the number and three payload bytes.
        seed.resize(seed.size() / 2 + 1);
        ok = Write("variable_camera_messages", std::string(name) + "_cut", seed) && ok;
    }
    return ok;
}

// Sound and music messages: the decoder's number, then a payload as the
// test world's server sends it, and each cut short.
bool SoundMessages() {
    namespace snd = tvk::testworld::sound;
    const snd::Fades fades {30, 60, 90, 120};
    // Two of the entries share one message type, a song to play and a song number of -1. The
    // decoder numbers therefore cannot be counted up and stand in a list of their own below.
    const std::pair<const char*, Bytes> seeds[] = {
        {"song", snd::MidiSong(412)},
        {"song_stop", snd::MidiSong(-1)},
        {"song_fade", snd::MidiSongFade(77, fades)},
        {"song_twin", snd::MidiSongTwin(5, 65000, fades)},
        {"swap", snd::MidiSwap(fades)},
        {"stop", snd::MidiSongStop(10, 200)},
        {"jingle", snd::MidiJingle(3, 4500)},
        {"synth_sound", snd::SynthSound(2739, 2, 40)},
    };
    // One number for each entry above, in the same order. Both lists have eight entries and must
    // grow together, because the loop reads this one without checking its end.
    const uint8_t decoders[] = {0, 0, 1, 2, 3, 4, 5, 6};
    bool ok = true;
    size_t i = 0;
    for (const auto& [name, payload] : seeds) {
        Bytes seed {decoders[i++]};
        seed.insert(seed.end(), payload.begin(), payload.end());
        ok = Write("sound_messages", name, seed) && ok;
        // Only the last byte goes, so every field but the final one is complete.
        seed.pop_back();
        ok = Write("sound_messages", std::string(name) + "_cut", seed) && ok;
    }
    return ok;
}

// Locations: the low-memory byte, then the record. Objects: 0 and a record,
// or 1 and a customisation.
bool LocationAndObjectRecords() {
    LocRecord loc;
    // Fills both model lists, one with a shape for each model and one without, so that one record
    // passes through both decoders.
    loc.shapedModels = {{{1, 10}, {2, 22}}, {{3, 0}}};
    loc.models = std::vector<uint16_t>{4};
    loc.name = "Door";
    // The five slots follow the same pattern as those of the NPC record: a text, the word "Hidden"
    // and three empty ones.
    loc.ops = {std::string("Open"), std::string("Hidden"), std::nullopt, std::nullopt, std::nullopt};
    loc.recolour = {{1, 2}};
    loc.resize = std::array<uint16_t, 3>{64, 128, 256};
    loc.offset = std::array<int16_t, 3>{-5, 0, 7};
    // The variable that is not used is 0xFFFF, and so is the second variant, which here means that
    // nothing is shown.
    loc.variants = NpcRecord::Variants{0xFFFF, 20, uint16_t(2), {1, 0xFFFF}};
    loc.randomSounds = LocRecord::RandomSounds{10, 20, 6, {5, 6}};
    loc.params = {{9, int32_t(1)}, {10, std::string("x")}};
    // Operations with no typed field in the record builder, written as raw bytes with their
    // operands.
    loc.raw = {61, 0, 12, 69, 5, 73, 89, 200};
    Bytes cutLoc = EncodeLoc(loc);
    cutLoc.resize(cutLoc.size() - 6);
    ObjRecord obj;
    obj.model = 5;
    obj.name = "Sword";
    obj.spriteOffsetX = 0xFFFF;
    obj.members = true;
    // The two op lists start differently: this one sets a single slot and keeps the defaults of
    // the rest, while the inventory list is given in full. The word stands in capitals here and in
    // mixed case in the location, so a comparison has to ignore case to treat them alike.
    obj.ops[2] = "HIDDEN";
    obj.iops = {std::string("Wield"), std::nullopt, std::nullopt, std::nullopt, std::string("drop")};
    obj.shiftClickIop = 3;
    obj.counts = {{1, 10}, {2, 100}};
    obj.certLink = 7;
    obj.certTemplate = 8;
    obj.recolour = {{1, 2}, {3, 4}};
    obj.params = {{5, int32_t(-9)}};
    // The same location is written twice, and only the first byte tells a normal read from a
    // low-memory one. Any difference in the result therefore comes from that byte.
    bool ok = Write("loc_record", "normal", Cat({{0}, EncodeLoc(loc)}));
    ok = Write("loc_record", "low_memory", Cat({{1}, EncodeLoc(loc)})) && ok;
    ok = Write("loc_record", "cut", Cat({{0}, cutLoc})) && ok;
    ok = Write("obj_record", "record", Cat({{0}, EncodeObj(obj)})) && ok;
    ok = Write("obj_record", "customisation", {1, 3, 0x1F, 0x00, 0x07, 0xE2, 0, 1, 0, 2}) && ok;
    // Shorter than the customisation above: the entries that its leading bytes announce are
    // missing.
    return Write("obj_record", "customisation_cut", {1, 1, 0x10, 0x00}) && ok;
}

// The selector byte (0 an update, 1 a whole record), then the bytes as the
// server sends them.
bool ClanSettingsUpdates() {
    using namespace tvk::quellmark::vd2lib::social;
    // Takes any type with this Encode, so both the deltas and the full settings go through it. The
    // second argument of Encode decides whether user hashes are written.
    const auto seed = [](uint8_t kind, const auto& encodable, bool hashes) {
        tvk::BucketPacket packet(4096);
        encodable.Encode(packet, hashes, true);
        Bytes out{kind};
        // Copies up to the write position and not the whole buffer, which has 4096 bytes and would
        // fill the seed with unused ones.
        out.insert(out.end(), packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
        return out;
    };
    // An untouched set of settings that both deltas start from.
    ClanSettings settings;
    ClanSettingsDelta members(settings);
    // Entries are kept in the order of these calls and applied in that order. The positions given
    // to later calls therefore refer to the list as the earlier entries have left it, and moving a
    // delete would change whom the rest apply to.
    members.AddMemberToEntryList(4, "Dee", 8000);
    members.SetMemberRankToEntryList(1, 100);
    members.SetOwnerToEntryList(2);
    members.DeleteMemberToEntryList(0);
    members.SetMemberMutedToEntryList(0, true);
    members.SetMemberExtraInfoToEntryList(1, 5, 4, 7);
    members.AddBannedToEntryList(8, "Eve");
    members.DeleteBannedToEntryList(0);
    ClanSettingsDelta extras(settings);
    extras.SetExtraSettingIntToEntryList(1, -1);
    // 2^40 needs more than 32 bits, so a reader that takes four bytes for this setting would lose
    // its place.
    extras.SetExtraSettingLongToEntryList(2, int64_t(1) << 40);
    extras.SetExtraSettingStringToEntryList(3, "motto");
    extras.SetExtraSettingIntVarbitToEntryList(1, 3, 28, 31);
    extras.SetClanNameToEntryList("Knights", 3);
    extras.UpdateBaseSettingsToEntryList(settings);
    ClanSettings clan;
    // Both switches are on, so members are stored with a hash and with a name. The last seed of
    // this function encodes the same clan without the hashes.
    clan.m_useUserHashes = true;
    clan.m_useDisplayNames = true;
    clan.m_clanName = "Knights";
    clan.DoAddMember(11, "Ann", 8000);
    clan.DoAddMember(12, "Bob", 8001);
    clan.DoAddBanned(13, "Eve");
    clan.SetExtraSettingInt(1, -1);
    clan.SetExtraSettingString(2, "motto");
    // A stored update whose number is the highest: applying it wraps.
    ClanSettings last;
    // The number has to be set before the delta is made from these settings, as that is where the
    // delta gets it from.
    last.m_updateNum = INT32_MAX;
    ClanSettingsDelta wraps(last);
    wraps.SetOwnerToEntryList(0);
    bool ok = Write("clan_settings_update", "members", seed(0, members, true));
    ok = Write("clan_settings_update", "members_without_hashes", seed(0, members, false)) && ok;
    ok = Write("clan_settings_update", "extras", seed(0, extras, true)) && ok;
    ok = Write("clan_settings_update", "update_number_wraps", seed(0, wraps, true)) && ok;
    ok = Write("clan_settings_update", "record", seed(1, clan, true)) && ok;
    return Write("clan_settings_update", "record_without_hashes", seed(1, clan, false)) && ok;
}

// The engine's player-group messages: a leading 0 for a snapshot, 1 for a
// delta to a group at update number 3 with two members.
bool PlayerGroupMessages() {
    // Takes the bytes by value, so putting the selector in front does not alter the caller's copy.
    auto seed = [](uint8_t what, Bytes bytes) {
        bytes.insert(bytes.begin(), what);
        return bytes;
    };
    PlayerGroupMemberRecord ann;
    ann.name = "Ann";
    ann.flags = 3;
    // Three experience values, the normal number for this group; a later seed stretches the list
    // to nine.
    ann.xp = {100, 2000, 0};
    ann.node = 12;
    ann.rank = 2;
    ann.status = 1;
    // Bob starts as a copy of Ann and differs in name and rank, so the two can be told apart after
    // a delete or a change of rank.
    PlayerGroupMemberRecord bob = ann;
    bob.name = "Bob";
    bob.rank = 5;
    PlayerGroupSnapshotRecord group;
    group.updateNumber = 3;
    group.text = "group";
    group.members = {ann, bob};
    group.banned = {"Eve"};
    bool ok = Write("player_group", "snapshot", seed(0, EncodePlayerGroupSnapshot(group)));
    PlayerGroupMemberRecord greedy = ann;
    greedy.xp.assign(9, 1);
    // Reuses the group with its single greedy member. The first snapshot has already been encoded
    // by now, so it keeps its two members.
    group.members = {greedy};
    ok = Write("player_group", "snapshot_too_many_skills", seed(0, EncodePlayerGroupSnapshot(group))) && ok;
    // The 3 has to equal the update number of the group that the target sets up; with another
    // number the delta would be turned away before its entries are read.
    PlayerGroupDeltaWriter all(3);
    // The entries take effect one after another. One member is added and member 0 then deleted, so
    // the group has two members again and the positions 0 and 1 used afterwards exist.
    all.AddMember(ann).DeleteMember(0).AddBanned("Dan").DeleteBanned(0).SetMemberRank(0, 7).SetMemberOnline(1, 40)
        .SetMemberOffline(1).SetMemberReady(0, 1).SetGameLoading().StartGame().UpdateMemberBase(1, bob)
        .SetVarValue(std::nullopt).SetVarBitValue(std::nullopt).SetMemberTeam(0, 2);
    ok = Write("player_group", "delta_every_kind", seed(1, all.Finish())) && ok;
    ok = Write("player_group", "delta_bad_user_hash", seed(1, PlayerGroupDeltaWriter(3).AddMember(ann, 7).Finish())) && ok;
    // A known entry first and then kind 15, so the fault is met with part of the delta already
    // applied.
    return Write("player_group", "delta_unknown_kind", seed(1, PlayerGroupDeltaWriter(3).StartGame().Raw({15}).Finish())) && ok;
}

// Camera splines and spline sequences: the first byte picks the spline (0)
// or a sequence under profile byte - 1.
bool CameraSplines() {
    auto seed = [](uint8_t what, Bytes bytes) {
        bytes.insert(bytes.begin(), what);
        return bytes;
    };
    // Three joints in a line, then one is moved aside and one is given a roll, so the path bends
    // and turns.
    CameraSplineRecord curve = StraightCameraSpline(3, 256);
    curve.joints[1].position[0] = 300;
    curve.joints[2].roll = 1.5f;
    bool ok = Write("camera_spline", "spline", seed(0, EncodeCameraSpline(curve)));
    CameraSplineRecord one = StraightCameraSpline(1, 100);
    // Sets the stated number of joints by hand; for this spline it agrees with what is stored.
    one.countOverride = 1;
    ok = Write("camera_spline", "spline_one_joint", seed(0, EncodeCameraSpline(one))) && ok;
    CameraSplineRecord many = StraightCameraSpline(130, 64);  // a two-byte joint count
    ok = Write("camera_spline", "spline_long_count", seed(0, EncodeCameraSpline(many))) && ok;
    CameraSplineSequenceRecord sequence;
    // Splines, delays and speeds go together by position, so all three lists have two entries.
    sequence.splines = {curve, StraightCameraSpline(1, 512)};
    sequence.delays = {0.0f, 0.1f};
    sequence.speeds = {{400, 100, 0}, {100, 100, 256}};
    for (const int profile : {1, 2, 3}) {
        // The leading byte is the profile plus one, because 0 is taken by a plain spline. Profile
        // 1 is written behind a 2.
        sequence.profile = profile;
        ok = Write("camera_spline", "sequence_profile_" + std::to_string(profile),
                   seed(uint8_t(profile + 1), EncodeCameraSplineSequence(sequence))) && ok;
    }
    // The loop leaves the profile at 3. It is set back to 2 so that the record agrees with the
    // leading byte 3 of the cut seed.
    sequence.profile = 2;
    Bytes cut = EncodeCameraSplineSequence(sequence);
    cut.resize(cut.size() - 3);
    return Write("camera_spline", "sequence_cut_short", seed(3, cut)) && ok;
}

// Camera updates: a setup byte (0 entity, 1 point, 2 orientation, 3 spline
// managers), the length byte, then the update.
bool CameraUpdates() {
    auto seed = [](uint8_t setup, Bytes bytes, int length = -1) {
        // Without a length argument the true size is stated. It has to be read before the insert
        // below, which makes the vector two bytes longer. The field is one byte, so an update may
        // have at most 255.
        const uint8_t n = uint8_t(length < 0 ? bytes.size() : size_t(length));
        bytes.insert(bytes.begin(), {setup, n});
        return bytes;
    };
    bool ok = Write("camera_update", "flags_only", seed(0, CameraUpdateWriter(false).Finish()));
    // States two bytes in front of the same update as the seed before it, so the only fault is the
    // length.
    ok = Write("camera_update", "length_mismatch", seed(0, CameraUpdateWriter(false).Finish(), 2)) && ok;
    // Sets one tuning value after another in a single update; the writer has to put them in the
    // order in which a reader goes through the flags.
    ok = Write("camera_update", "tuning",
               seed(1, CameraUpdateWriter(true).LookatMaxSpeed({1, 2, 3}).Planes(200, 9000).FieldOfView(1, 0.5f)
                           .ProjectionMode(1).Skipped(7).CollisionFlags(3).AccelerationDistance(4, 2)
                           .LinearMovementMode(2).Springs({1, 1, 1}, {2, 2, 2}, 3, 4).AngularLookatInterpolant(0.5f)
                           .AngularPositionInterpolant(0.5f).Finish())) && ok;
    // Two effects share the number 5 and differ in kind, a third has the number 6, and the last
    // entry names 5 again without any data.
    ok = Write("camera_update", "effects",
               seed(1, CameraUpdateWriter(true).Effect(1, 5, 0, EncodeCameraShake(4, 0.1f, 3)).Effect(1, 5, 1,
                           EncodeCameraShake(1, 8, 2)).Effect(1, 6, 1, EncodeCameraTilt(0.2f)).Effect(0, 5)
                           .Finish())) && ok;
    // The managers are chosen first and given their data afterwards. The two points differ, as a
    // camera placed where it looks would have no direction.
    ok = Write("camera_update", "point_managers",
               seed(1, CameraUpdateWriter(false).LookatMode(0).PositionMode(0).LookatData(EncodeCameraPoint(0, 0, 900))
                           .PositionData(EncodeCameraPoint(128, 512, 0)).Finish())) && ok;
    ok = Write("camera_update", "orientation",
               seed(2, CameraUpdateWriter(true).LookatData({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0})
                           .PositionData(EncodeCameraPoint(64, 64, 64)).Finish())) && ok;
    CameraSplineSequenceRecord sequence;
    sequence.splines = {StraightCameraSpline(2, 300)};
    sequence.delays = {0};
    sequence.speeds = {{400, 400, 0}};
    // The look-at side follows a plain spline and the position side a sequence, so the update
    // holds both kinds of spline record.
    return Write("camera_update", "splines",
                 seed(3, CameraUpdateWriter(true).LookatData(EncodeCameraSpline(StraightCameraSpline(2, 600)))
                             .PositionData(EncodeCameraSplineSequence(sequence)).Finish())) && ok;
}

// The engine's debug-string pool files of both types.
bool StringPools() {
    // Each text is followed by a zero byte, so the three start at 0, 3 and 6. The offsets in the
    // two seeds below are these numbers, and a change to the first texts would move them.
    const Bytes pool = StringPoolBytes({"ab", "cd", "a longer debug string"});
    // The position in the list is the string's id, and -1 marks an id without a string, here id 1.
    bool ok = Write("string_pool", "dense", EncodeDenseStringPool({0, -1, 3, 6}, pool));
    // Pairs of id and offset, which lets the ids lie far apart without filling the gaps.
    ok = Write("string_pool", "sparse", EncodeSparseStringPool({{5, 0}, {90, 3}, {91, 6}}, pool)) && ok;
    // The pool ends straight after the b, with no zero, so a search for the end of the text
    // reaches the end of the file.
    ok = Write("string_pool", "unterminated", EncodeDenseStringPool({0}, {'a', 'b'})) && ok;
    return Write("string_pool", "unknown_type", EncodeStringPoolOfType(3, pool)) && ok;
}

// The engine's defaults records: a leading byte picks the record.
bool EngineDefaults() {
    // The end flag leaves out the closing byte when false. The cut seed needs that, as a closing
    // byte would give its list one more byte to read.
    auto seed = [](uint8_t record, const ConfigRecordWriter& file, bool end = true) {
        Bytes bytes = file.Finish(end);
        bytes.insert(bytes.begin(), record);
        return bytes;
    };
    bool ok = Write("engine_defaults", "graphics_slots",
                    seed(0, ConfigRecordWriter().Op(3).P1(2).Op(1).P2(5).P2(6).P2(7).P2(8).Op(9).P1(3)));
    ok = Write("engine_defaults", "graphics_cut", seed(0, ConfigRecordWriter().Op(7).P2(1).P2(3).P2(4), false)) && ok;
    ok = Write("engine_defaults", "worldmap_fonts",
               seed(1, ConfigRecordWriter().Op(2).P4(0x80112233).Op(110).P2(42).Op(103).Op(50))) && ok;
    ok = Write("engine_defaults", "wearpos_values",
               seed(2, ConfigRecordWriter().Op(1).P1(4).P1(0).P1(2).P1(0).P1(1).Op(7).P1(3).P1(0).P1(1).P1(9))) && ok;
    ok = Write("engine_defaults", "minimenu_events",
               seed(3, ConfigRecordWriter().Op(1).P1(1).P1(65).P1(2).Op(5).P1(2).P1(10).P1(11).Op(2).P1(9))) && ok;
    ok = Write("engine_defaults", "skills_and_tables",
               seed(4, ConfigRecordWriter()
                           .Op(2).P1(2).P1(1).P2(2).P4(10).P4(20).P1(255)
                           .Op(1).P1(2).P1(0).P2(99).P1(3).P1(20).P1(0)
                           .P1(1).P2(50).P1(12).P1(1).P1(0xFF).P1(1))) && ok;
    ok = Write("engine_defaults", "map", seed(5, ConfigRecordWriter().Op(1).P2(12).Op(10).P2(3))) && ok;
    ok = Write("engine_defaults", "audio", seed(6, ConfigRecordWriter().Op(1).P4(3))) && ok;
    return Write("engine_defaults", "customisation", seed(7, ConfigRecordWriter().Op(1).P2(4).P2(5))) && ok;
}

// The engine's world-area, achievement and database records (types 21 to
// 24 of the engine record target), its database index files and the world
// map's area colour files.
bool EngineAreaAchievementAndDbRecords() {
    // The numbers used below, 21 to 24, continue those of EngineConfigRecords, whose seeds go into
    // the same folder. The seed names have to differ between the two functions, or one file would
    // replace the other.
    auto seed = [](uint8_t type, Bytes record) {
        record.insert(record.begin(), type);
        return record;
    };

    WorldAreaRecord area;
    area.colour = 0x112233;
    area.squareCopies = {{PackCoordGrid(0, 3200, 3200), PackCoordGrid(0, 6400, 6400)}};
    // A zone is addressed in steps of eight tiles and a square in steps of 64, so the two lists
    // use different packings for their targets. The last argument turns the copied zone.
    area.zoneCopies = {{PackCoordGrid(1, 800, 808), PackZoneCopy(2, 401, 402, 3)}};
    bool ok = Write("engine_config_records", "world_area", seed(21, EncodeWorldArea(area)));
    AchievementRecord achievement;
    achievement.name = "Three";
    achievement.voskScore = 5;
    achievement.graceLimit = 100;
    // Lists are chosen by number, and most stay empty. The four that are filled hold one or two
    // items with different variables, texts and groups.
    achievement.lists[8] = {AchievementRecord::Item{0, 5, "p", {1}, 0}};
    achievement.lists[12] = {AchievementRecord::Item{0, 10, "a", {1}, 0}, AchievementRecord::Item{1, 20, "b", {2, 3}, 0}};
    achievement.lists[15] = {AchievementRecord::Item{0, 0, "", {4}, 0}};
    achievement.lists[23] = {AchievementRecord::Item{1, 1, "t", {0}, 33}};
    achievement.reqGroupItems = std::vector<uint16_t>{0, 2};
    achievement.numReqGroups = 1;
    achievement.tally = std::array<uint8_t, 3>{0, 1, 0};
    ok = Write("engine_config_records", "achievement", seed(22, EncodeAchievement(achievement))) && ok;
    AchievementRecord empty;
    empty.numReqGroups = 0;
    ok = Write("engine_config_records", "achievement_no_groups", seed(22, EncodeAchievement(empty))) && ok;

    // States four columns and describes two of them, 3 before 1. The first has two types and one
    // default for each; the second has a type and no default.
    ok = Write("engine_config_records", "db_table",
               seed(23, EncodeDbTable(4, {DbColumn{3, {0, 36}, {int32_t(7), std::string("a")}, true},
                                                    DbColumn{1, {49}, {}, false}}))) && ok;
    // Two types and four values make two entries of two values each. The number of values has to
    // be a multiple of the number of types.
    ok = Write("engine_config_records", "db_row",
               seed(24, EncodeDbRow(2, {DbColumn{0, {0, 0}, {int32_t(1), int32_t(2), int32_t(3), int32_t(4)}, true}},
                                              7u))) && ok;
    // The three elements have numbers, texts and 64-bit numbers as keys, and their column numbers
    // are not in order. One key leads to two rows and the others to one.
    ok = Write("engine_db_table_index", "two_elements",
               EncodeDbIndex({DbIndexElement{0, {{int32_t(5), {1, 2}}, {int32_t(9), {3}}}},
                                        DbIndexElement{2, {{std::string("x"), {4}}}},
                                        DbIndexElement{1, {{int64_t(1) << 40, {200}}}}})) && ok;
    // The run lengths add up to the whole area: 10 + 54 = 64, the same total as the single run in
    // the last seed.
    ok = Write("world_area_colours", "runs", EncodeAreaColours({{0x112233, 10}, {0x445566, 54}})) && ok;
    // The second run has no length and stands for everything after the first three cells.
    ok = Write("world_area_colours", "open_last_run", EncodeAreaColours({{0x112233, 3}, {0x445566, std::nullopt}})) && ok;
    return Write("world_area_colours", "one_colour", EncodeAreaColours({{0x778899, 64}})) && ok;
}

// The engine's config records: a leading byte picks the type.
bool EngineConfigRecords() {
    // As in EngineDefaults, but the leading byte is a config type. The types used here must stay
    // clear of 21 to 24, which the function above writes, though 25 is taken for customisation
    // packets.
    auto seed = [](uint8_t type, const ConfigRecordWriter& record, bool end = true) {
        Bytes bytes = record.Finish(end);
        bytes.insert(bytes.begin(), type);
        return bytes;
    };
    bool ok = Write("engine_config_records", "param", seed(0, ConfigRecordWriter().Op(1).P1('s').Op(2).P4(7).Op(4)));
    // A table size of 10 and two entries, each an index and a value: 2 holds 40 and 5 holds 70.
    // The other eight places are left without one.
    ok = Write("engine_config_records", "enum_dense",
               seed(1, ConfigRecordWriter().Op(8).P2(10).P2(2).P2(2).P4(40).P2(5).P4(70))) && ok;
    ok = Write("engine_config_records", "enum_sparse",
               seed(1, ConfigRecordWriter().Op(5).P2(1).P4(100).Raw({'A', 0}).Op(9))) && ok;
    // Promises three entries but ends after the first key, before its value.
    ok = Write("engine_config_records", "enum_cut", seed(1, ConfigRecordWriter().Op(7).P2(4).P2(3).P2(1), false)) && ok;
    ok = Write("engine_config_records", "headbar",
               seed(2, ConfigRecordWriter().Op(1).P2(9).Op(7).P2(1).Op(14).P4(0x80000005u).Op(16))) && ok;
    // The family list ends with a count byte of 1 and two entries, so it holds one more than the
    // count, and 0xFFFF again stands for a variable that is not used.
    ok = Write("engine_config_records", "hitmark_family",
               seed(3, ConfigRecordWriter().Op(8).Raw({0, '%', '1', 0}).Op(18).P2(0xFFFF).P2(0).P2(12).P1(1)
                           .P2(10).P2(11).Op(20).P2(0))) && ok;
    ok = Write("engine_config_records", "underlay", seed(4, ConfigRecordWriter().Op(1).P3(0x123456).Op(3).P2(256))) && ok;
    ok = Write("engine_config_records", "overlay",
               seed(5, ConfigRecordWriter().Op(1).P3(0x408020).Op(3).P2(0xFFFF).Op(14).P1(10).Op(21).P1(2))) && ok;
    ok = Write("engine_config_records", "skybox", seed(6, ConfigRecordWriter().Op(2).P1(2).P2(1).P2(2).Op(5).P2(9))) &&
         ok;
    ok = Write("engine_config_records", "light_unknown", seed(8, ConfigRecordWriter().Op(1).P1(2).Op(14).P1(1))) && ok;
    ok = Write("engine_config_records", "bas_ready",
               seed(12, ConfigRecordWriter().Op(52).P1(2).P2(10).P1(1).P1(1).P1(1).P2(20).P1(0).P1(2).P1(0).P1(1))) &&
         ok;
    ok = Write("engine_config_records", "quest", seed(13, ConfigRecordWriter().Op(1).Raw({0, 'Q', 0}).Op(3).P1(1).P2(1)
                                                          .P4(1).P4(5).Op(18).P1(1).P4(0).P4(3).P4(3).Raw({'x', 0}))) &&
         ok;
    ok = Write("engine_config_records", "water_layers", seed(14, ConfigRecordWriter().Op(85).P1(2).Op(56).P4(0x3F800000)
                                                                 .Op(26).P2(1).P2(2).P2(3).Op(109))) && ok;
    ok = Write("engine_config_records", "seq_sounds",
               seed(15, ConfigRecordWriter().Op(13).P2(2).P1(1).P3(0x010203).P1(0).Op(19).P1(1).P1(40).Op(20).P1(0)
                            .P2(200).P2(300).Op(119).P2(9).P1(1))) && ok;
    // Five corners follow the count: (0, 0), (10, 0), (10, 10), (0, 10) and (0, 0) once more, so
    // the outline closes on its first corner. The bytes after them have to match in number, as a
    // reader takes their sizes from the counts.
    ok = Write("engine_config_records", "map_element_polygon",
               seed(17, ConfigRecordWriter().Op(15).P1(5).P2(0).P2(0).P2(10).P2(0).P2(10).P2(10).P2(0).P2(10).P2(0)
                            .P2(0).P4(0xFF102030u).P1(1).P4(0xFF010203u).P1(0).P1(0).P1(0).P1(0).P1(0)
                            .Op(26).P2(0xFFFF).P2(1).P1(1).P2(5).P2(9))) && ok;
    ok = Write("engine_config_records", "npc",
               seed(18, ConfigRecordWriter().Op(2).Raw({'G', 0}).Op(31).Raw({'A', 't', 't', 'a', 'c', 'k', 0}).Op(102)
                            .P1(4).P2(5).P1(3).Op(1).P1(1).P2(3).Op(121).P1(2).P1(0).P1(1).P1(2).P1(3).P1(5).P1(1)
                            .P1(1).P1(1).Op(179).P1(69).P1(64).P1(64).P1(64).P1(64).P1(64))) && ok;
    // The 27 raw bytes at the end are one effect attachment: an id, a flag byte and six floats,
    // the same size that VfxAttachmentRecords writes. The 1 after operation 204 is their count.
    ok = Write("engine_config_records", "loc",
               seed(19, ConfigRecordWriter().Op(1).P1(1).P1(10).P1(1).P2(5).Op(106).P1(2).P2(7).P1(1).P2(8).P1(3)
                            .Op(92).P2(0xFFFF).P2(3).P2(4).P1(1).P2(7).P2(9).Op(173).P2(100).P2(200).Op(204).P1(1)
                            .Raw(std::vector<uint8_t>(27, 1)))) && ok;
    // Effect attachments: two whole ones (flags beyond bit 0, a turn on each
    // axis), then a list cut inside its second attachment.
    ok = Write("engine_config_records", "loc_vfx",
               seed(19, ConfigRecordWriter().Op(204).P1(2).VFXAttachment({7, 0xFE, {1, 2, 3}, {10, 20, 30}})
                            .VFXAttachment({0xFFFF, 0xFF, {-4, 0, 0.5f}, {90, 0, 0}}).Op(77).P2(0xFFFF).P2(3).P1(1)
                            .P2(7).P2(9))) && ok;
    // The list promises two attachments. The second ends after 2 + 1 + 4 = 7 of its 27 bytes, in
    // the middle of its offset.
    ok = Write("engine_config_records", "loc_vfx_cut",
               seed(19, ConfigRecordWriter().Op(204).P1(2).VFXAttachment({5, 1, {1, 1, 1}, {0, 45, 0}}).P2(5).P1(1)
                            .PFloat(2.0f), false)) && ok;
    // Wall decorations and an L wall's second half on a turned 2 x 3
    // footprint, with the ambient sound's shapes and distance filters.
    ok = Write("engine_config_records", "loc_placement",
               seed(19, ConfigRecordWriter().Op(1).P1(3).P1(4).P1(1).P2(5).P1(8).P1(2).P2(6).P2(0x7FFF).P1(23).P1(0)
                            .Op(14).P1(2).Op(15).P1(3).Op(28).P1(16).Op(65).P2(256).Op(70).P2(3).Op(79).P2(10).P2(20)
                            .P1(4).P1(2).P2(7).P2(8).Op(250).P1(1).Op(252).P2(4000).P2(100).P2(500).Op(253).P1(2)
                            .Op(254).P1(1).Op(255).P2(3000).P2(0).P2(1000).Op(77).P2(0xFFFF).P2(0xFFFF).P1(2).P2(1)
                            .P2(2).P2(0x7FFF))) && ok;
    ok = Write("engine_config_records", "obj",
               seed(20, ConfigRecordWriter().Op(2).Raw({'S', 0}).Op(12).P4(100).Op(16).Op(100).P2(10).P2(5).Op(110)
                            .P2(256).Op(97).P2(0).Op(98).P2(1).Op(249).P1(1).P1(0).P3(3).P4(7))) && ok;
    // Item customisation packets: every part, and slots past an item's own.
    ok = Write("engine_config_records", "obj_customisation",
               seed(25, ConfigRecordWriter().P1(0x0F).P2(11).P2(12).P2(21).P2(22).P2(31).P2(32).P2(41).P2(0x7FFF)
                            .P2(51).P2(52).P2(0x3210).P2(100).P2(101).P2(102).P2(103).P1(0x10).P2(7).P2(8), false)) &&
         ok;
    ok = Write("engine_config_records", "obj_customisation_past_slots",
               seed(25, ConfigRecordWriter().P1(0x0C).P2(0xFFF9).P2(5).P1(0xE2).P2(6).P2(7), false)) && ok;
    return Write("engine_config_records", "seq_group", seed(16, ConfigRecordWriter().Op(4).P1(128).P1(1).P1(3).P1(255)
                                                                .Op(2).P1(1).P1(7))) && ok;
}

// Offsets of the square (x, z), a bridge switch, then a square's location data.
bool MapLocations() {
    // The square's offset and the bridge switch take one byte each, and the location data follows
    // without a length.
    auto seed = [](int x, int z, int bridge, const Bytes& locs) { return Cat({{uint8_t(x), uint8_t(z), uint8_t(bridge)}, locs}); };
    // Location 3 stands on two levels, the tile (63, 63) is the last of a square, and the id 40000
    // is far from its neighbours, so the step between ids takes the longer form.
    const Bytes square = EncodeMapLocs({MapLoc{0, 0, 10, 10, 0, 1}, MapLoc{3, 1, 50, 50, 10, 2},
                                                  MapLoc{3, 0, 63, 63, 22, 0}, MapLoc{40000, 2, 5, 6, 12, 3}});
    MapLocWriter odd;
    // The last byte of each placement joins the shape and the turn: 63 << 2 is shape 63 without a
    // turn, and 9 << 2 | 1 = 37 is shape 9 turned once. No closing values are written, so the
    // lists run into the end of the data.
    odd.ExtendedSmart(70000).Smart(4000).Byte(63 << 2).Smart(300).Byte(9 << 2 | 1);
    bool ok = Write("map_locations", "square", seed(0, 0, 1, square));
    // The same locations moved 64 tiles east and 40 north, which carries some of them past the
    // edge of the loaded area.
    ok = Write("map_locations", "east_square", seed(64, 40, 0, square)) && ok;
    return Write("map_locations", "odd_shapes_and_no_end", seed(3, 3, 0, odd.Bytes())) && ok;
}

// A map square's environment record of the newer engine: defaults, fog and
// scattering switched off with the second bloom triple in use, sky,
// reflection and two colour remaps, and one cut in half.
bool MapEnvironmentRecords() {
    // Starts from the defaults, which the first seed writes unchanged, and turns off the two
    // switches. The fog depth is still given, so a reader has to take its bytes even with the fog
    // off.
    EnvironmentRecord off;
    off.fogEnabled = 0;
    off.scatteringEnabled = 0;
    off.fogDepth = 300;
    off.bloom = {0.8f, 0.6f, 1.3f, 0.0f, 0.7f, 0.0f};
    EnvironmentRecord sky;
    sky.skyBoxID = 12;
    sky.environmentMaterialID = 40;
    sky.reflectionFlag = 1;
    // Two remaps with one weight each; the lists must have the same length.
    sky.colourRemapIDs = {5, 7};
    sky.colourRemapWeightings = {0.5f, 0.25f};
    // Empty braces give a record with every field at its default. Half of it is written as the cut
    // seed.
    Bytes cut = EncodeEnvironmentRecord({});
    cut.resize(cut.size() / 2);
    bool ok = Write("map_environment_record", "defaults", EncodeEnvironmentRecord({}));
    ok = Write("map_environment_record", "fog_and_scattering_off", EncodeEnvironmentRecord(off)) && ok;
    ok = Write("map_environment_record", "sky_reflection_grading", EncodeEnvironmentRecord(sky)) && ok;
    return Write("map_environment_record", "cut_half", cut) && ok;
}

// A map square's static point lights (a typed light, a repeated one, one
// outside the square, a grid past 64, one cut) and water patches (flows in
// every direction, one cut).
bool MapLightsAndWater() {
    // The first light is the model for the others; each copy changes a few fields, so a difference
    // in the result can be traced to them.
    MapLight door;
    door.x = 1152;
    door.z = 7360;
    door.y = 200;
    door.flicker = 0xE3;
    door.hsl = 0x1A40;
    door.shadows = true;
    MapLight typed = door;
    typed.flicker = 31;
    // The light type is set on the copy whose flicker is 31, and the first light leaves both
    // alone, so the list holds a record with the type and one without.
    typed.lightType = 4;
    typed.level = 3;
    typed.lightsAbove = true;
    typed.ranges = {0x0709, 0x0002, 0x0105, 0x0400, 0x0203};
    MapLight outside = door;
    outside.x = 9000;
    MapLight wide = door;
    // One more than 64, the most that is accepted, so this is the smallest grid that is too wide.
    wide.radiusGrid = 65;
    bool ok = Write("point_light_list", "no_lights", EncodeMapLights({}));
    ok = Write("point_light_list", "flicker_and_light_type", EncodeMapLights({door, typed})) && ok;
    ok = Write("point_light_list", "repeated_light", EncodeMapLights({door, door})) && ok;
    // A good light stands last, behind the one that is outside and the one that is too wide. A
    // reader that lost its place in either of them would not find it whole.
    ok = Write("point_light_list", "outside_and_too_wide", EncodeMapLights({outside, wide, door})) && ok;
    Bytes cutLights = EncodeMapLights({door, typed});
    cutLights.resize(cutLights.size() - 5);
    ok = Write("point_light_list", "cut_in_a_record", cutLights) && ok;
    std::vector<MapWaterPatch> pond(4);
    // Each row is a flow along x and z: along x only, along z only and backwards, none at all, and
    // a slanted one.
    const int8_t flows[4][2] = {{50, 0}, {0, -30}, {0, 0}, {-7, 12}};
    for (size_t i = 0; i < pond.size(); ++i) {
        pond[i].tileX = int8_t(10 + i);
        // Runs from -2 to 1 and so crosses the edge of the square. The index is turned into an int
        // first, because the sum with an unsigned index could not be negative.
        pond[i].tileZ = int8_t(-2 + int(i));
        pond[i].sizeX = 3;
        pond[i].height = -200;
        // Quarter turns: 0, 0.25, 0.5 and 0.75 for the four patches.
        pond[i].angleTurns = 0.25f * float(i);
        pond[i].flowX = flows[i][0];
        pond[i].flowZ = flows[i][1];
        pond[i].waterType = uint16_t(i);
    }
    ok = Write("water_patch_list", "no_patches", EncodeMapWaterPatches({})) && ok;
    ok = Write("water_patch_list", "flows_every_way", EncodeMapWaterPatches(pond)) && ok;
    Bytes cutWater = EncodeMapWaterPatches(pond);
    cutWater.resize(cutWater.size() - 9);
    return Write("water_patch_list", "cut_in_a_record", cutWater) && ok;
}

// Ground data of a square (floors, settings, a raised block, an upper
// level) and of a generated one, as a square or a turned zone, one cut
// inside an overlay record; environment data uniform, per tile, cut. The
// leading bytes are the targets' offsets and zone choices.
// The run fixture's kinds of map content: a model of primitive shapes with
// one textured face (the texture section's layout), and a square whose
// heights come from noise.
bool ShapeModelsAndNoiseGround() {
    ShapePart crate;
    // The two corners of the box. The second has to be the larger on each axis.
    crate.x0 = -40, crate.y0 = -80, crate.z0 = -40, crate.x1 = 40, crate.y1 = 0, crate.z1 = 40;
    crate.rgb = 0xB8860B;
    crate.texture = 0;
    ShapePart trunk;
    trunk.kind = ShapePart::Kind::CYLINDER;
    trunk.y0 = -180, trunk.radius = 14, trunk.sides = 6, trunk.rgb = 0x5C3A1E;
    // The crown copies the trunk and overrides the shape, the size and the colour. It ends at
    // -150, which is 30 past the trunk's start at -180, so the two overlap and leave no gap.
    ShapePart crown = trunk;
    crown.kind = ShapePart::Kind::CONE;
    crown.y0 = -520, crown.y1 = -150, crown.radius = 90, crown.sides = 8, crown.rgb = 0x228B22;
    const ModelRecord textured = BuildShapeModel({crate});
    const ModelRecord tree = BuildShapeModel({trunk, crown});
    // The layout is worked out from the model, because a textured face needs one that can store
    // it. The tree, without textures, may get another one.
    bool ok = Write("model_record", "shapes_textured_face", EncodeModel(textured, ShapeModelLayout(textured)));
    ok = Write("model_record", "shapes_cylinder_and_cone", EncodeModel(tree, ShapeModelLayout(tree))) && ok;
    Json::Value ground;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text =
        R"({"square": [49, 50], "default": {"height": {"noise": {"base": 5, "amplitude": 4, "period": 16}}, "underlay": 1}})";
    std::string error;
    GroundSquare square;
    // The tests run in order: the text must parse before its description can be read. A failure in
    // either returns at once, and the seeds after it are not written.
    if (!reader->parse(text.data(), text.data() + text.size(), &ground, &error) ||
        !ReadGroundDescription(ground, "seed", square, error))
        return false;
    ok = Write("map_ground", "noise_heights", Cat({{0, 0, 64, 0, 0, 0, 0, 0}, EncodeGround(square)})) && ok;
    // The wanderer's walk as the fixture describes it.
    const std::string walk = R"({"seq": {"frames": [[10, 2, 8], [10, 3, 8]]}})";
    Json::Value seq;
    Bytes record;
    // The same reader parses the second text, and the result goes through the general file
    // description, which picks the encoder by the key "seq".
    if (!reader->parse(walk.data(), walk.data() + walk.size(), &seq, &error) ||
        !ReadMapFile(seq, "seed", record, error))
        return false;
    return Write("seq_record", "described_walk", record) && ok;
}

// Terrain data records of the newer engine: underlay 0 and overlay 1 are the
// fuzz target's known configs.
bool TerrainDataRecords() {
    using tvk::cachegen::EncodeTerrainData;
    using tvk::cachegen::TerrainLevelBlock;
    using tvk::cachegen::TerrainTileEntry;
    // Covers a whole level with the same plain ground, so the tiles changed afterwards are the
    // only ones that differ.
    auto ground = [](uint8_t level, uint8_t height) {
        TerrainLevelBlock block(level);
        for (TerrainTileEntry& e : block.tiles) e = {.flags = 1, .heightCode = height, .underlay = 0, .underlayColour = 0x2345};
        return block;
    };
    TerrainLevelBlock floors = ground(0, 2);
    for (int x = 10; x < 20; ++x) {
        for (int z = 10; z < 20; ++z) {
            floors.At(x, z).overlay = 1;
            // The shape type, 0 to 11, goes above the two bits that hold the turn. For x = 13 and
            // z = 15 this is 28 % 12 = 4, and 4 << 2 | 1 = 17. Over the 10 x 10 patch every type
            // occurs.
            floors.At(x, z).shape = uint8_t((x + z) % 12 << 2 | x % 4);
        }
    }
    floors.At(30, 30).overlay = 5;  // not a known overlay
    bool ok = Write("terrain_record", "ground_with_shapes", EncodeTerrainData({floors}));
    TerrainLevelBlock water = ground(0, 1);
    for (int x = 20; x < 30; ++x) {
        for (int z = 20; z < 30; ++z) {
            // The ground rises from 2 at x = 20 to 11 at x = 29 and stays below the second layer
            // at 12, so there is water over every tile of the patch.
            water.At(x, z) = {.flags = 0x11, .heightCode = uint8_t(x - 18), .secondHeightCode = 12, .underlay = 0,
                              .overlayID2 = 1};
        }
    }
    ok = Write("terrain_record", "water_over_the_ground", EncodeTerrainData({water})) && ok;
    TerrainLevelBlock roofs = ground(0, 1);
    // Four tiles in a row get an extra flag on top of the ones they have; the |= keeps bit 0,
    // which the ground needs.
    for (int x = 5; x < 9; ++x) roofs.At(x, 5).flags |= 0x08;
    TerrainLevelBlock upper = ground(1, 3);
    upper.At(40, 40) = {.flags = 0x10, .heightCode = 2, .secondHeightCode = 9, .overlayID2 = 1};  // read past
    ok = Write("terrain_record", "roofs_and_an_upper_level", EncodeTerrainData({roofs, upper})) && ok;
    // A record with level 2 and no levels beneath it, so levels cannot be assumed to start at 0.
    ok = Write("terrain_record", "level_two_alone", EncodeTerrainData({ground(2, 0)})) && ok;
    std::vector<uint8_t> cut = EncodeTerrainData({floors});
    cut.resize(cut.size() / 2);
    ok = Write("terrain_record", "cut_in_the_middle", cut) && ok;
    return ok;
}

// The whole terrain worker's inputs: a byte for one or two level blocks, then
// each block's level and the height code of its bare entries, its window
// (x, z, width - 1, depth - 1) and the window's entries field by field (an
// id byte is the id + 1, modulo 4).
class TerrainWindowInput {
public:
    // Stores the count less one, so one block is 0 and two are 1. The number given here must match
    // the Block calls that follow; nothing checks it.
    explicit TerrainWindowInput(uint8_t blocks) { m_bytes.push_back(uint8_t(blocks - 1)); }
    // Opens a level block. Exactly width * depth entries have to follow, with z running fastest,
    // as in the loops below. Width and depth are at least 1, since they are stored less one.
    void Block(uint8_t level, uint8_t height, uint8_t x, uint8_t z, uint8_t width, uint8_t depth) {
        m_bytes.insert(m_bytes.end(), {level, height, x, z, uint8_t(width - 1), uint8_t(depth - 1)});
    }
    // An entry with no flags takes two bytes and ends after its height.
    void Bare(uint8_t height) { m_bytes.insert(m_bytes.end(), {0, height}); }
    // flags without bit 4; underlay 0 with a colour, overlay `overlay` (-1 none).
    void Ground(uint8_t flags, uint8_t height, int overlay, uint8_t shape) {
        // Six bytes: flags, height, the underlay byte 1 for id 0, two bytes of colour and the
        // overlay. An overlay of -1 is stored as 0 and overlay 1 as 2.
        m_bytes.insert(m_bytes.end(), {flags, height, 1, 0x21, 0x43, uint8_t(overlay + 1)});
        // The shape is there only when an overlay is, so an entry has 6 or 7 bytes. Writing it
        // always would move every entry after it.
        if (overlay != -1) m_bytes.push_back(shape);
    }
    // A second layer: water of overlay 1 over underlay 0.
    void Water(uint8_t depth, uint8_t surface) {
        // The flags include bit 4, so a surface height comes after the depth. The last two bytes
        // are the overlay ids of the two layers, each plus one: none for the ground and 1 for the
        // water.
        m_bytes.insert(m_bytes.end(), {0x11, depth, surface, 1, 0x21, 0x43, 0, 2});
    }
    const Bytes& Get() const { return m_bytes; }

private:
    // Grows with each call and is never reset, so one object makes one input.
    Bytes m_bytes;
};

bool TerrainWindowInputs() {
    TerrainWindowInput shapes(1);
    shapes.Block(0, 2, 10, 10, 10, 10);
    for (int x = 10; x < 20; ++x) {
        // The patch of TerrainDataRecords in the form of this target. Overlay 2 takes the place of
        // overlay 1 where x + z is a multiple of 9, which is 27 or 36 here.
        for (int z = 10; z < 20; ++z) shapes.Ground(1, 2, (x + z) % 9 == 0 ? 2 : 1, uint8_t((x + z) % 12 << 2 | x % 4));
    }
    bool ok = Write("terrain_data", "shapes_on_the_ground", shapes.Get());
    TerrainWindowInput water(1);
    water.Block(0, 1, 20, 20, 10, 10);
    for (int x = 20; x < 30; ++x) {
        for (int z = 20; z < 30; ++z) water.Water(uint8_t(x - 18), 12);
    }
    ok = Write("terrain_data", "water_over_the_ground", water.Get()) && ok;
    TerrainWindowInput roofs(2);
    // Four by one tiles, so four entries follow. The block above it covers a tile more on every
    // side, 6 x 3, and needs the 18 entries of its loop.
    roofs.Block(0, 1, 5, 5, 4, 1);
    for (int x = 5; x < 9; ++x) roofs.Ground(1 | 0x08, 1, -1, 0);
    roofs.Block(1, 1, 4, 4, 6, 3);
    for (int i = 0; i < 18; ++i) roofs.Ground(1, 3, -1, 0);
    ok = Write("terrain_data", "roofs_and_an_upper_level", roofs.Get()) && ok;
    TerrainWindowInput alone(1);
    alone.Block(2, 0, 40, 40, 1, 1);
    alone.Bare(0);
    ok = Write("terrain_data", "bare_level_two_alone", alone.Get()) && ok;
    TerrainWindowInput refused(1);
    refused.Block(0, 2, 30, 30, 1, 1);
    // Shape 12 is one past the types 0 to 11 that the first seed uses, and 12 << 2 puts it in the
    // upper bits with no turn.
    refused.Ground(1, 2, 0, 12 << 2);  // shape type 12: the record is refused
    return Write("terrain_data", "shape_twelve_refused", refused.Get()) && ok;
}

bool MapGroundAndEnvironment() {
    using tvk::cachegen::GroundSquare;
    // A level floor with a few changes on it, each in its own corner, so that they do not affect
    // one another.
    GroundSquare floors;
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) {
            floors.At(0, x, z).height = 4;
            floors.At(0, x, z).underlay = 1;
        }
    for (int z = 4; z < 20; ++z) floors.At(0, 1, z).overlay = 1;
    // A block of 4 x 4 tiles at height 12 in ground of height 4, which gives steep edges on all
    // sides.
    for (int x = 10; x < 14; ++x)
        for (int z = 10; z < 14; ++z) floors.At(0, x, z).height = 12;
    floors.At(0, 23, 20) = {4, 1, 2, 1, 1, 1};
    for (int x = 30; x < 38; ++x)
        for (int z = 30; z < 38; ++z) floors.At(1, x, z) = {30, 2, 0, 0, 0, 2};
    // Only the underlay is set. The heights are left out, so they are not in the record and have
    // to be made up by the reader.
    GroundSquare generated;
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) generated.At(0, x, z).underlay = 2;
    const Bytes square = tvk::cachegen::EncodeGround(floors);
    // Takes the first 1000 bytes and then adds the start of one more tile, after which nothing
    // follows. The square is far longer than that, with its 64 x 64 tiles written out.
    Bytes cut(square.begin(), square.begin() + 1000);
    cut.insert(cut.end(), {0, 2, 1});
    bool ok = Write("map_ground", "square_with_floors", Cat({{0, 64, 64, 0, 0, 0, 0, 0}, square}));
    ok = Write("map_ground", "generated_square_west_of_the_area",
               Cat({{0, 0, 64, 0, 0, 0, 0, 0}, tvk::cachegen::EncodeGround(generated)})) && ok;
    // The same square read as a single turned zone; the leading bytes carry the choice of zone and
    // the turn.
    ok = Write("map_ground", "zone_turned_once", Cat({{1, 40, 48, 1, 1, 2, 1, 2}, square})) && ok;
    ok = Write("map_ground", "cut_inside_an_overlay", Cat({{0, 16, 16, 0, 0, 0, 0, 0}, cut})) && ok;
    const Bytes uniform = tvk::cachegen::EncodeEnvironment({150, 180, 220, 30, 4, {}, 0});
    // With the optional values set and a last argument above 0 the record holds data for single
    // tiles; the uniform one leaves them empty and passes 0.
    const Bytes perTile = tvk::cachegen::EncodeEnvironment({90, 100, 140, 20, 6, std::array<int, 4>{80, 90, 120, 25}, 3});
    ok = Write("map_environment", "uniform", Cat({{16, 16}, uniform})) && ok;
    ok = Write("map_environment", "per_tile_at_the_edge", Cat({{80, 10}, perTile})) && ok;
    return Write("map_environment", "cut_after_the_flag", Cat({{16, 16}, Cut(perTile, 0, 5)})) && ok;
}

// Quick chat records: a leading byte picks a category (0) or a phrase (1).
bool QuickChat() {
    // The entries follow their count, each a number and a key: 12 under 'a' and 15 under 'b'. The
    // leading selector is put in after Finish, because it does not belong to the record.
    Bytes category = ConfigRecordWriter().Op(1).Raw({'C', 0}).Op(2).P1(2).P2(12).P1('a').P2(15).P1('b').Op(4).Finish();
    category.insert(category.begin(), 0);
    Bytes phrase = ConfigRecordWriter()
                       .Op(1).Raw({'A', '<', 'B', '<', 'C', 0})
                       .Op(3).P1(3).P2(2).P2(6).P2(7).P2(8).P2(3)
                       .Op(2).P1(1).P2(5).Op(4).Finish();
    phrase.insert(phrase.begin(), 1);
    // Promises two commands, gives the number of one and has no closing byte.
    Bytes cut = ConfigRecordWriter().Op(3).P1(2).P2(4).Finish(false);
    cut.insert(cut.begin(), 1);
    bool ok = Write("quick_chat", "category", category);
    ok = Write("quick_chat", "phrase_with_commands", phrase) && ok;
    return Write("quick_chat", "phrase_cut_in_commands", cut) && ok;
}

// NPC updates: each input is a sequence of (view byte, two-byte length,
// payload), applied in turn on one NPC table.
void AppendNpcUpdate(Bytes& out, const tvk::testworld::NpcUpdate& update) {
    // Encoded before anything is added, because the length must stand in front of the payload.
    // Appending to the caller's bytes lets several updates form one session.
    const Bytes payload = tvk::testworld::EncodeNpcUpdate(update);
    out.push_back(update.largeView ? 1 : 0);
    out.push_back(uint8_t(payload.size() >> 8));
    out.push_back(uint8_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

bool NpcUpdates() {
    using namespace tvk::testworld;
    using Kind = NpcKnownMove::Kind;
    NpcUpdate add;
    // Three NPCs with indexes 100 to 102 and places (0, 0), (3, -1) and (6, -2). Only the second
    // has extra data and only the third a creation cycle, so the optional parts are read in turn
    // and not together.
    for (uint16_t i = 0; i < 3; ++i) {
        NpcAdded a;
        a.index = uint16_t(100 + i);
        a.dx = i * 3;
        a.dz = -int32_t(i);
        a.extended = i == 1;
        a.creationCycle = i == 2 ? std::optional<uint32_t>(77) : std::nullopt;
        add.added.push_back(a);
    }
    // One block with every kind of extra data filled in. Several fields hold values at the edge of
    // a width: 65540 needs more than 16 bits, 32767 is the largest 15-bit number, and the head
    // icons include one above 65535.
    NpcExtended all;
    all.hitmarks = {{true, false, 0, 0, 0, 0, 3}, {false, true, 1, 20, 2, 5, 0}};
    all.headbars = {{0, 30, 0, 10, 20}, {1, 0, 2, 5, 0}, {2, 32767}};
    all.faceCoord = NpcExtended::FaceCoord {3200, 3201, true};
    all.anim = NpcExtended::Anim {5, 1};
    all.spotAnims = std::vector<NpcSpotAnim> {{0, 10, 92, 0}};
    all.faceEntity = 65540;
    all.exactMove = NpcExtended::ExactMove {1, 1, 2, 2, 5, 10, 512};
    all.baseAnims = NpcExtended::BaseAnims {0x7FFF, {}};
    all.headIcons = NpcExtended::HeadIcons {0x81, {1, 0, 0, 0, 0, 0, 0, 70000}, {2, 0, 0, 0, 0, 0, 0, 300}};
    all.name = "Guard";
    all.skipped = true;
    all.say = "Halt!";
    all.tint = NpcExtended::Tint {0, 20, 1, 2, 3, 4};
    NpcCustomisation body;
    body.models = std::vector<int32_t> {1, -1};
    body.usePlayerModel = true;
    all.body = body;
    all.ops = 3;
    all.combatLevel = 42;
    // One block, because one of the added NPCs is marked as extended. The blocks are matched to
    // the marks in order, so both numbers must be the same.
    add.extended = {all};
    NpcUpdate move;
    // One move for each of the three NPCs added before: the first walks, the second runs and has
    // extra data, and the third goes away. The list has to follow the table's order.
    move.known = {{Kind::WALK, 1}, {Kind::RUN, 2, 3, true}, {Kind::REMOVE}};
    move.extended = {NpcExtended {}};
    NpcUpdate large;
    large.largeView = true;
    // Two are left after the removal, and both are listed. The large view applies to this update
    // only.
    large.known = {{Kind::STAY}, {Kind::CRAWL, 6}};
    NpcAdded far;
    far.index = 65000;
    far.dx = -100;
    far.dz = 120;
    far.jump = false;
    large.added.push_back(far);
    NpcUpdate tooMany;
    // States 200 known NPCs, while the table holds the three from the update before.
    tooMany.knownCount = 200;
    Bytes session;
    // The updates depend on each other and are applied from top to bottom: the moves need the NPCs
    // that the first one adds. An empty update comes last.
    AppendNpcUpdate(session, add);
    AppendNpcUpdate(session, move);
    AppendNpcUpdate(session, large);
    AppendNpcUpdate(session, NpcUpdate {});
    Bytes broken;
    AppendNpcUpdate(broken, add);
    AppendNpcUpdate(broken, tooMany);
    // A good update after the broken one, to be read from whatever state the broken one left
    // behind.
    AppendNpcUpdate(broken, add);
    bool ok = Write("npc_update", "add_move_remove", session);
    return Write("npc_update", "too_many_known", broken) && ok;
}

bool ClientScripts() {
    ScriptRecord loop;
    loop.name = "loop";
    loop.intLocals = 2;
    loop.stringLocals = 1;
    loop.intArgs = 1;
    // Instructions in order, each a command with its operand. Jumps are counted in instructions,
    // so putting one in between means correcting the operands that jump across it.
    loop.code = {Op(0, 3), Op(34, 1), Op(33, 1), Op(0, 0), Op(31, 3), Op(33, 1), Op(38), Op(6, -6), Text("done"),
                 Op(36, 0), Op(35, 0), Op(39), Op(21)};
    ScriptRecord tables;
    tables.name = "switch";
    tables.intLocals = 1;
    tables.code = {Op(33, 0), Op(60, 0), Op(0, 5), Op(44, (1 << 16) | 'i'), Op(0, 4), Op(0, 9), Op(46, 1),
                   Op(0, 4), Op(45, 1), Op(40, 1), Op(4000, 1), Op(21)};
    // One list for each switch in the script. The first has the key 1 twice with different
    // targets, and the second has no cases.
    tables.switches = {{{1, 2}, {2, 3}, {1, 4}}, {}};
    ScriptRecord declared = loop;
    // States 40 instructions for a script of 13. The other fields are those of the valid loop.
    declared.declaredCount = 40;
    bool ok = Write("client_script", "loop", EncodeClientScript(loop));
    ok = Write("client_script", "switch_and_arrays", EncodeClientScript(tables)) && ok;
    ok = Write("client_script", "fewer_than_declared", EncodeClientScript(declared)) && ok;
    Bytes cut = EncodeClientScript(tables);
    cut.resize(cut.size() - 5);
    return Write("client_script", "cut_short", cut) && ok;
}

// Script seeds of the client_script target in the scripts' text form.
template <size_t N>
bool WriteScriptSeeds(const char* const (&seeds)[N][2]) {
    // Each entry is a pair of a file name and a script text; the array's length comes from the
    // template argument, so callers give no count. The text is parsed and then encoded, and what
    // is written is the binary script.
    bool ok = true;
    for (const auto& [name, text] : seeds) {
        ScriptRecord record;
        std::string error;
        // A text that does not parse is a mistake in this file and not a kind of seed. It is
        // reported with its name, and the rest of the list is given up.
        if (!ParseScriptText(text, record, error)) {
            std::fprintf(stderr, "seed %s: %s\n", name, error.c_str());
            return false;
        }
        ok = Write("client_script", name, EncodeClientScript(record)) && ok;
    }
    return ok;
}

// Found by fuzzing: view zooms whose linear scale is past 32 bits (2^38,
// and infinity), once converted by an undefined cast.
bool ViewZoomScripts() {
    // Commands without a name in the text form are written by number with their operand behind
    // them, as in "6200 0". 2147483647 is the largest value that can be pushed.
    const char* const seeds[][2] = {
        {"regression_view_zoom_past_32_bits", R"(
            .name "view_zoom_past_32_bits"
            push_constant_int 8000
            push_constant_int 2147483647
            6200 0
            6205 0
            pop_int_discard
            pop_int_discard
            return
        )"},
    };
    return WriteScriptSeeds(seeds);
}

// Scripts of the dynamic-component commands, on the client_script target's
// tree (root layer 0x10000 = 65536, inner layer 65537, graphic 65538) and
// its entity overlay 0.
bool DynamicComponentScripts() {
    // cc_create takes the parent, the type and the child's slot, pushed in that order. In
    // "refused" the first two are pushed before the switch and shared by its cases, which add the
    // slot: 3, -1 or, without a match, 2147483647. The case "layer" drops the type again and
    // pushes type 0 and slot 0 instead.
    const char* const seeds[][2] = {
        {"create_find_delete", R"(
            .name "create_find_delete"
            push_constant_int 65536
            push_constant_int 5
            push_constant_int 0
            cc_create
            push_constant_int 65536
            push_constant_int 4
            push_constant_int 1
            cc_create
            push_constant_int 65537
            push_constant_int 3
            push_constant_int 0
            cc_create 1
            push_constant_int 65536
            push_constant_int 1
            cc_find
            pop_int_discard
            cc_delete
            push_constant_int 65536
            push_constant_int 1
            cc_find
            push_constant_int 65536
            push_constant_int -1
            cc_find
            push_constant_int 65538
            if_find
            push_constant_int 65536
            push_constant_int 5
            push_constant_int 0
            cc_create
            push_constant_int 65536
            cc_deleteall
            return
        )"},
        {"overlay", R"(
            .name "overlay"
            push_constant_int 0
            overlay_find
            push_constant_int 0
            push_constant_int 5
            push_constant_int 0
            cc_create_overlay
            push_constant_int 0
            push_constant_int 0
            overlay_cc_find
            push_constant_int 0
            push_constant_int 1
            overlay_cc_find
            cc_delete
            push_constant_int 7
            overlay_find
            push_constant_int 0
            cc_deleteall_overlay
            return
        )"},
        {"refused", R"(
            .name "refused"
            .locals 1 0
            push_constant_int 65536
            push_constant_int 5
            push_int_local 0
            switch 0:gap 1:layer 2:negative
            push_constant_int 2147483647
            cc_create
            return
        gap:
            push_constant_int 3
            cc_create
            return
        layer:
            pop_int_discard
            push_constant_int 0
            push_constant_int 0
            cc_create
            return
        negative:
            push_constant_int -1
            cc_create
            return
        )"},
        {"input_field", R"(
            .name "input_field"
            .args 0 1
            .locals 0 1
            push_constant_int 65536
            push_constant_int 12
            push_constant_int 0
            cc_create
            push_constant_int 65536
            push_constant_int 0
            cc_find
            push_constant_int 1
            branch_equals found
            cc_delete
        found:
            push_constant_int 65538
            push_constant_int 0
            cc_find
            return
        )"},
    };
    return WriteScriptSeeds(seeds);
}

// Scripts of the component commands 1000 to 1499 and their 2000 forms on
// the same tree: geometry and look on the root and the inner layer, option
// keys and hooks on the graphic (faults among them: a transmit list the
// hook has not, arguments the stack has not), and a created input field's
// settings, keys and focus.
bool ComponentCommandScripts() {
    // The hook commands take their arguments from the stack in the order the last text gives them.
    // Before 1407 come the script 1000, 5 for the "i", the list 100 and 200 and its length 2 for
    // the "Y". In the short-stack script "sss" asks for three texts and none has been pushed.
    const char* const seeds[][2] = {
        {"component_geometry_look", R"(
            .name "component_geometry_look"
            push_constant_int 65536
            if_find
            pop_int_discard
            push_constant_int 10
            push_constant_int 20
            push_constant_int 0
            push_constant_int 0
            1000
            push_constant_int 100
            push_constant_int 50
            push_constant_int 0
            push_constant_int 0
            push_constant_int 65537
            2001
            push_constant_int 1
            1003
            push_constant_int 1
            1005
            push_constant_int 1
            1006
            push_constant_int 16711680
            1101
            push_constant_int 3
            1125
            push_constant_string "text"
            1112
            push_constant_int 1
            push_constant_int 2
            push_constant_int 12
            1114
            push_constant_int 400
            push_constant_int 800
            1120
            push_constant_int 5
            push_constant_int 6
            push_constant_int 65537
            2100
            return
        )"},
        {"component_keys_hooks", R"(
            .name "component_keys_hooks"
            push_constant_int 65538
            if_find
            pop_int_discard
            push_constant_int 11
            push_constant_string "Eleventh"
            1300
            push_constant_int 3
            push_constant_int 65
            push_constant_int 0
            push_constant_int 66
            push_constant_int 1
            push_constant_int -1
            push_constant_int 0
            push_constant_int 70
            push_constant_int 0
            push_constant_int 71
            push_constant_int 0
            1350
            push_constant_int 3
            push_constant_int 10
            push_constant_int 20
            1352
            push_constant_int 10
            push_constant_int 20
            1353
            push_constant_int 3
            1354
            push_constant_int 1000
            push_constant_int 5
            push_constant_string "x"
            push_constant_string "is"
            1400
            push_constant_int 1000
            push_constant_int 5
            push_constant_int 100
            push_constant_int 200
            push_constant_int 2
            push_constant_string "iY"
            1407
            push_constant_int -1
            push_constant_string ""
            1408
            push_constant_int 1000
            push_constant_int 2
            push_constant_string "Y"
            1400
            return
        )"},
        {"component_hook_short_stack", R"(
            .name "component_hook_short_stack"
            push_constant_int 65537
            if_find
            pop_int_discard
            push_constant_int 9
            push_constant_string "iY"
            1414
            push_constant_string "sss"
            1403
            return
        )"},
        {"component_input_field", R"(
            .name "component_input_field"
            push_constant_int 65536
            push_constant_int 12
            push_constant_int 0
            cc_create
            push_constant_string "typed"
            1112
            push_constant_int 200
            1137
            push_constant_int 259
            1138
            push_constant_int -1
            1139
            push_constant_int 4
            push_constant_int 1
            1142
            push_constant_int 1
            1144
            push_constant_int 2
            1145
            push_constant_int 9
            1146
            push_constant_int 1
            1147
            push_constant_int 97
            push_constant_int 1
            1148
            push_constant_int 65
            push_constant_int 0
            1149
            push_constant_int 1
            1140
            push_constant_int 1000
            push_constant_string ""
            1436
            push_constant_int 0
            1141
            push_constant_int 108
            push_constant_int 3
            1148
            return
        )"},
        {"component_objects", R"(
            .name "component_objects"
            push_constant_int 65538
            if_find
            pop_int_discard
            push_constant_int 1234
            push_constant_int 1
            1200
            push_constant_int 55
            push_constant_int 2
            push_constant_int 7
            1213
            push_constant_int 9
            1201
            1202
            push_constant_int 1
            1207
            push_constant_int 1000
            push_constant_string "i"
            1439
            return
        )"},
    };
    return WriteScriptSeeds(seeds);
}

// Scripts of the entity commands, one a family: NPCs and global minimenu
// entries, locations and ground objects, players and tiles, minimenu entry
// queries and a tile's objects, string-list variables and modes. Each also
// asks for what is not there (no active NPC, a negative waypoint, a tile off
// the area, a property past the mode tables).
bool EntityCommandScripts() {
    // Each script asks for valid things and missing ones in one run, so a command that fails must
    // leave the stack as the next one expects it. A value too few would shift all that follow.
    const char* const seeds[][2] = {
        {"cmd_npcs", R"(
            .name "cmd_npcs"
            push_constant_string "Mark"
            push_constant_int 5
            push_constant_int 9
            6700 0
            push_constant_int 5
            6701 0
            push_constant_int 65637
            6758 0
            pop_int_discard
            6751 0
            6750 0
            push_constant_int -1
            6756 0
            push_constant_int 0
            push_constant_int -1
            6763 0
            push_constant_int 0
            push_constant_int 99
            6764 0
            push_constant_int 0
            push_constant_int 1
            6760 0
            return
        )"},
        {"cmd_locs_objs", R"(
            .name "cmd_locs_objs"
            6800 0
            6801 0
            push_constant_int 205721649
            push_constant_int 50
            6803 0
            push_constant_int 205721649
            push_constant_int 995
            6854 0
            push_constant_int 205721649
            push_constant_int -3
            6859 0
            6852 0
            6860 0
            6862 0
            6851 0
            push_constant_int 0
            6855 0
            return
        )"},
        {"cmd_players", R"(
            .name "cmd_players"
            6901 0
            6900 0
            push_constant_int -9
            6903 0
            push_constant_string "hi"
            push_constant_int 30
            6906 0
            6950 0
            push_constant_int 205721649
            6951 0
            push_constant_int 9
            push_constant_int 0
            6907 0
            return
        )"},
        {"cmd_minimenu_queries", R"(
            .name "cmd_minimenu_queries"
            7100 0
            7101 0
            7102 0
            7104 0
            7106 0
            7109 0
            7110 0
            push_constant_int 205721649
            7120 0
            push_constant_int 205721649
            push_constant_int -1
            7121 0
            push_constant_int -5
            7452 0
            push_constant_int 499
            7455 0
            push_constant_int 12
            push_constant_int 1
            7461 0
            return
        )"},
        {"cmd_string_vectors", R"(
            .name "cmd_string_vectors"
            push_constant_int 0
            push_constant_string "dra*"
            7400 0
            push_constant_int 0
            push_constant_int 5
            push_constant_string "x"
            7402 0
            push_constant_int 0
            push_constant_int -1
            7406 0
            push_constant_int 0
            push_constant_int 1
            push_constant_int 0
            push_constant_string "DRAGON"
            7408 0
            push_constant_int 0
            7409 0
            push_constant_int 99999
            push_constant_string "x"
            7400 0
            return
        )"},
    };
    return WriteScriptSeeds(seeds);
}

// Player updates: a placement block, updates of players coming into view
// with their appearance, chat and moves, an appearance block alone, and an
// update whose declared size is wrong.
bool PlayerUpdates() {
    namespace tw = tvk::testworld;
    using Kind = tw::PlayerInfoEncoder::Update::Kind;
    // The record format of this target after its placement block: a kind byte, a two-byte length
    // and the bytes.
    const auto record = [](uint8_t kind, const Bytes& bytes) {
        return Cat({{kind}, U16(uint32_t(bytes.size())), bytes});
    };
    tw::PlayerInfoEncoder encoder;
    // The encoder keeps track of the players between calls, so its calls must come in the order in
    // which the blocks are later read: placement, then the first update, then the second. Player 1
    // is the one being placed.
    const Bytes login = encoder.AbsolutePositions(1, 0, 3200, 3200);
    tw::AppearanceBlock look;
    look.name = "Fuzz";
    look.slots[4] = 256 + 2;
    const Bytes appearance = tw::EncodeAppearance(look, true);
    tw::PlayerExtended ext;
    // The appearance is a block of its own, encoded first and then carried inside the player's
    // extra data. It is kept because one seed also sends it alone.
    ext.appearance = appearance;
    ext.say = "~hi";
    ext.faceDirection = 512;
    ext.anim = {{65535, 0}};
    tw::PlayerInfoEncoder::Update add;
    add.kind = Kind::ADD;
    add.x = 3205;
    add.z = 3199;
    add.extended = tw::EncodeExtended(ext);
    // Brings player 7 into view; without this call the encoder would have nobody to move in the
    // next one.
    const Bytes first = encoder.Encode({{7, add}});
    tw::PlayerExtended chat;
    tw::PlayerExtended::Chat text;
    text.colour = 14;
    text.packed = {5, 'h', 'e', 'l', 'l', 'o'};
    text.pattern = {1, 2};
    chat.chat = text;
    chat.exactMove = tw::PlayerExtended::ExactMove{1, 2, 3, 4, 10, 20, 1024};
    chat.tint = tw::PlayerExtended::Tint{1, 30, 5, 6, 7, 8};
    tw::PlayerInfoEncoder::Update walk;
    walk.kind = Kind::WALK;
    walk.dx = 1;
    walk.extended = tw::EncodeExtended(chat);
    tw::PlayerInfoEncoder::Update run;
    run.kind = Kind::RUN;
    run.dx = 2;
    // Moves player 7, who is now known, and player 1, who was placed at the start.
    const Bytes second = encoder.Encode({{7, walk}, {1, run}});
    // The leading byte is 1 here and 0 in the two other seeds. The login block has a length but no
    // kind, as it always comes first.
    const Bytes session = Cat({{1}, U16(uint32_t(login.size())), login, record(0, first), record(0, second),
                               record(2, appearance)});
    // Kind 1 marks an update whose declared size is not the true one. Two loose bytes follow, too
    // few for another record with its three-byte head.
    Bytes wrongSize = Cat({{0}, U16(uint32_t(login.size())), login, record(1, first)});
    wrongSize.insert(wrongSize.end(), {0, 3});
    // The third seed encodes the same look again with the switch of EncodeAppearance turned off,
    // which gives the form of an older server.
    return Write("player_update", "session", session) && Write("player_update", "wrong_size", wrongSize) &&
           Write("player_update", "old_server_appearance",
                 Cat({{0}, U16(uint32_t(login.size())), login, record(2, tw::EncodeAppearance(look, false))}));
}

}  // namespace

// Writes components in the older and the newer layout, then the replies for embedded web views.
// The older ones cover a button, texts, a model, a layer and value programs; the newer ones hooks,
// size modes and an arc. Each layout also gets a record that was cut.
bool InterfaceComponentsAndViews() {
    OldComponent button;
    button.type = 3;
    button.buttonType = 6;
    button.layer = 2;
    button.conditions = {{1, 5}};
    button.scripts = {{1, 0xFFFF, 3}};
    OldComponent text;
    text.type = 4;
    text.buttonType = 2;
    text.text = "Hello";
    text.targetVerb = "Use";
    text.targetName = "Rope";
    text.targetMask = 0x3F;
    OldComponent model;
    model.type = 6;
    model.model = 12;
    model.anim = 0xFFFF;
    OldComponent layer;
    layer.type = 0;
    layer.scrollHeight = 300;
    // Value programs with every operation, one left without its closing 0,
    // and conditions of each comparison over them.
    OldComponent values;
    values.type = 4;
    // The numbers in the text pick a value program, counted from 1. The last percent sign has no
    // number behind it.
    values.text = "%1 of %2, %5%";
    // Each list is a program of operations with their operands, ended by a 0. The last one stops
    // without it, so a reader has to watch the end of the list too.
    values.scripts = {{1, 3, 15, 2, 24, 16, 3, 0, 17, 5, 9, 0},
                      {4, 1, 2, 995, 10, 1, 2, 0xFFFF, 6, 3, 7, 12, 8, 9, 11, 12, 13, 7, 31, 14, 40, 18, 19, 0},
                      {20, 5, 15, 20, 7, 0},
                      {1, 25, 0},
                      {20, 5}};
    // One condition for each of the five programs, in the same order: a comparison and the value
    // to compare with. The last comparison, 9, is not one of the four used before it.
    values.conditions = {{2, 5}, {3, 6}, {4, 7}, {1, 8}, {9, 9}};
    Bytes cutOld = EncodeOldComponent(text);
    cutOld.resize(cutOld.size() - 6);
    NewComponent graphic;
    graphic.type = 5;
    graphic.graphic = 1200;
    graphic.outline = 2;
    graphic.ops = {"Take", "Examine"};
    // The first entry of a hook is its script and the rest are the arguments, each a number or a
    // text. The second hook has a script only.
    graphic.hooks[NewComponent::LOAD] = {int32_t(501), std::string("hello")};
    graphic.hooks[NewComponent::SCROLL_WHEEL] = {int32_t(77)};
    graphic.transmitLists[0] = {100, 101};
    NewComponent newModel;
    newModel.type = 6;
    // The two modes differ from each other and from the default, so width and height are worked
    // out in different ways.
    newModel.widthMode = 1;
    newModel.heightMode = 2;
    newModel.model = 3;
    NewComponent arc;
    arc.type = 10;
    arc.arcEnd = 90;
    Bytes cutNew = EncodeNewComponent(graphic);
    // The hooks and their lists stand at the end of the record, so losing 12 bytes leaves them
    // incomplete.
    cutNew.resize(cutNew.size() - 12);
    bool ok = Write("interface_component", "old_button", EncodeOldComponent(button));
    ok = Write("interface_component", "old_target_text", EncodeOldComponent(text)) && ok;
    ok = Write("interface_component", "old_model", EncodeOldComponent(model)) && ok;
    ok = Write("interface_component", "old_layer", EncodeOldComponent(layer)) && ok;
    ok = Write("interface_component", "old_cut", cutOld) && ok;
    ok = Write("interface_component", "old_value_programs", EncodeOldComponent(values)) && ok;
    ok = Write("interface_component", "new_graphic_hooks", EncodeNewComponent(graphic)) && ok;
    ok = Write("interface_component", "new_model_sizes", EncodeNewComponent(newModel)) && ok;
    ok = Write("interface_component", "new_arc", EncodeNewComponent(arc)) && ok;
    ok = Write("interface_component", "new_cut_in_hooks", cutNew) && ok;

    const auto view = [](const std::string& json) {
        // Four two-byte numbers: a size of 200 x 100 and a click at (60, 35). In parts of the size
        // that is 0.3 and 0.35, which lies inside the click bounds of the first seed, so its
        // action is reached. A click outside would leave that path untested.
        Bytes bytes = {0, 200, 0, 100, 0, 60, 0, 35};  // render size, click point
        bytes.insert(bytes.end(), json.begin(), json.end());
        return bytes;
    };
    ok = Write("web_content_view", "labels_and_action",
               view("{\"message\":{\"labels\":[{\"text\":\"Buy\",\"font\":2,\"align_x\":\"right\","
                    "\"placement\":[0,0.5,1,0.5]}],\"behaviour\":{\"endpoint\":"
                    "\"https://127.0.0.1/shop?item=%item%\",\"item\":42,\"user_id\":\"u\","
                    "\"clickbounds\":[0.25,0.25,0.5,0.5]}}}")) && ok;
    // Five values beside the endpoint, one more than is accepted, and the last is a text where the
    // others are numbers.
    ok = Write("web_content_view", "too_many_payloads",
               view("{\"message\":{\"behaviour\":{\"endpoint\":\"https://127.0.0.1/a\",\"a\":1,\"b\":2,"
                    "\"c\":3,\"d\":4,\"e\":\"x\"}}}")) && ok;
    ok = Write("web_content_view", "not_json", view("{\"message\":")) && ok;
    return ok;
}

// Input-field edits: a font-first byte, the size, then operation choices.
bool InputFieldEdits() {
    // An operation in itself: the number 0, the length in one byte and the characters. A text may
    // have at most 255 bytes.
    const auto text = [](const std::string& t) {
        Bytes b = {0, uint8_t(t.size())};
        b.insert(b.end(), t.begin(), t.end());
        return b;
    };
    // The font is there from the start, and the field is 120 by 40. The last seed starts with 0
    // instead and so edits before a font is set.
    const Bytes head = {1, 120, 40};
    bool ok = Write("input_field_edit", "amount_filter", Cat({head, {2, 4}, text("1.5k and 250k")}));
    ok = Write("input_field_edit", "limits_and_lines",
               Cat({head, {4, 2, 3, 5}, text("one two\nthree four\nfive"), {9, 0, 4, 10, 12}})) && ok;
    ok = Write("input_field_edit", "clicks_and_keys",
               Cat({head, text("ab cd ef"), {8, 5, 2, 0, 8, 5, 2, 0, 8, 5, 2, 0, 8, 20, 2, 6, 9, 1, 3, 13}})) && ok;
    // The blank after \xAC matters: a hex escape takes every hex digit that follows it, so a
    // letter from a to f in that place would be swallowed. The three escaped bytes form one
    // character in UTF-8, which must not be split by an edit.
    ok = Write("input_field_edit", "font_late", Cat({{0, 10, 10}, text("\xE2\x82\xAC text"), {7, 0, 9, 14, 11}})) && ok;
    return ok;
}

// The world-list reply: sort choices (six bytes), then the body.
bool GameWorldLists() {
    using tvk::testworld::EncodeWorldList;
    using tvk::testworld::ListedWorld;
    // The six choices come first and have a fixed size, so the body needs no length.
    const auto seed = [](Bytes choices, const Bytes& body) {
        choices.insert(choices.end(), body.begin(), body.end());
        return choices;
    };
    // Two worlds have 40 players, so the sort has to fall back on its second choice, and one has
    // -1, which must not be taken for a large number. The ids are not in order either.
    const std::vector<ListedWorld> mixed = {{12, 0x1, "w12.example", "Trade", 1, 40},
                                            {4, 0x10004, "w4.example", "-", 9, -1},
                                            {30, 0x2000000, "w30.example", "Minigames", 2, 1981},
                                            {7, 0x8, "w7.example", "-", 0, 40}};
    Bytes cut = EncodeWorldList(mixed);
    cut.resize(cut.size() - 5);
    bool ok = Write("game_world_list", "empty", seed({0, 1, 0, 0, 0, 0}, EncodeWorldList({})));
    ok = Write("game_world_list", "mixed_by_players", seed({1, 0, 3, 1, 1, 0}, EncodeWorldList(mixed))) && ok;
    ok = Write("game_world_list", "mixed_by_members", seed({3, 1, 7, 0, 2, 1}, EncodeWorldList(mixed))) && ok;
    ok = Write("game_world_list", "cut_in_last_world", seed({0, 1, 1, 0, 0, 0}, cut)) && ok;
    // Written by hand: a length of 2 and then a count of 65535 worlds, with none of them
    // following.
    ok = Write("game_world_list", "count_past_body", seed({2, 0, 2, 1, 5, 1}, {0, 0, 0, 2, 0xFF, 0xFF})) && ok;
    return ok;
}

// The rebuild messages after their form byte (0 normal, 1 region) and each
// zone message after its id byte, each whole and cut short; one enclosed
// update's run of messages.
bool ZoneAndRebuildMessages() {
    namespace zone = tvk::testworld::zone;
    bool ok = true;
    // Puts the form or id byte in front. The braces make a vector of that one byte, not one of
    // that length.
    const auto withFirst = [](uint8_t first, const Bytes& rest) { return Cat({Bytes {first}, rest}); };
    const std::vector<zone::Key> six(6, zone::Key {1, 2, 3, 4});
    ok = Write("rebuild_message", "normal_six_squares", withFirst(0, zone::Rebuild(3, 43, six))) && ok;
    // The same place as in the seed above with one key less, so the number of keys is the only
    // fault.
    ok = Write("rebuild_message", "normal_too_few_keys",
               withFirst(0, zone::Rebuild(3, 43, std::vector<zone::Key>(5)))) && ok;
    Bytes cut = zone::Rebuild(400, 400, std::vector<zone::Key>(4));
    // A key is four numbers, and the missing three bytes come out of the last one.
    cut.resize(cut.size() - 3);
    ok = Write("rebuild_message", "normal_cut_short", withFirst(0, cut)) && ok;
    // -1 means that nothing is copied to a zone. Two codes are then set, in two different map
    // squares, and the message carries a key for each of them.
    std::vector<int32_t> codes(676, -1);
    codes[0] = tvk::quellmark::vd2lib::CoordZoneSource::Pack(400, 400, 0, 1);
    codes[300] = tvk::quellmark::vd2lib::CoordZoneSource::Pack(17, 900, 2, 3);
    ok = Write("rebuild_message", "region_two_squares",
               withFirst(1, zone::RegionRebuild(true, 401, 401, codes, std::vector<zone::Key>(2)))) && ok;
    ok = Write("rebuild_message", "region_none",
               withFirst(1, zone::RegionRebuild(false, 401, 401, std::vector<int32_t>(676, -1), {}))) && ok;
    std::vector<zone::ZoneMessage> all = {
        zone::SoundArea(1, 2, 100, 5, 1, 0), zone::LocAnim(3, 3, 10, 1, 55), zone::ObjEnabledOps(0, 1, 995, 3),
        zone::LocDel(4, 4, 0, 2), zone::ObjCount(5, 5, 995, 1, 2), zone::MapAnim(6, 6, 80, 0, 10),
        zone::ObjAdd(7, 7, 995, 10), zone::LocAddChange(1, 1, 1200, 22, 0), zone::ObjDel(2, 2, 995, 10)};
    // These three kinds are filled in field by field, all with the same values, so that only the
    // id picks the layout. They join the list and go through the same loop as the rest.
    for (int32_t id : {zone::ZoneProt::PROJANIM, zone::ZoneProt::P_LOCMERGE, zone::ZoneProt::PROJANIM_SOURCE}) {
        zone::ZoneMessage m;
        m.id = id;
        m.tileX = 3;
        m.tileZ = 4;
        m.dx = 2;
        m.spotAnim = 90;
        all.push_back(m);
    }
    for (const zone::ZoneMessage& m : all) {
        const Bytes bytes = zone::Encode(m);
        const std::string name = "id" + std::to_string(m.id);
        ok = Write("zone_message", name, withFirst(uint8_t(m.id), bytes)) && ok;
        // Loses just the last byte, so every field before the final one is still read.
        ok = Write("zone_message", name + "_cut", withFirst(uint8_t(m.id), Bytes(bytes.begin(), bytes.end() - 1))) && ok;
    }
    Bytes run;
    // In a batch each message is its id and its payload, without a length. A reader finds the next
    // one only by reading the last one exactly.
    for (const zone::ZoneMessage& m : all) run = Cat({run, Bytes {uint8_t(m.id)}, zone::Encode(m)});
    ok = Write("zone_message", "batch", withFirst(13, Cat({run, Bytes {40, 2}}))) && ok;
    return ok;
}

// Database tables, rows and indexes, map elements and market records: each
// seed of a multi-form target is its selector byte and a valid record, or
// one with a single fault.
bool DbMapAndMarketRecords() {
    const auto seed = [](uint8_t form, const Bytes& record) {
        Bytes out{form};
        out.insert(out.end(), record.begin(), record.end());
        return out;
    };
    // The first column has no default and the second has one for each of its two types, a text and
    // a 64-bit number.
    const Bytes table = EncodeDbTable(2, {{0, {0}, {}, false}, {1, {36, 110}, {std::string("none"), int64_t(5)}, true}});
    // Column 0 has one type and two values, which makes two entries. Column 1 has two types and
    // one entry made of both.
    const Bytes row = EncodeDbRow(2, {{0, {0}, {int32_t(7), int32_t(8)}}, {1, {36, 0}, {std::string("x"), int32_t(1)}}}, 4u);
    // States one column and then describes number 3, while only number 0 could exist.
    const Bytes badColumn = EncodeDbRow(1, {{3, {0}, {int32_t(7)}}}, 4u);
    // The keys 10 and -3 are not sorted, one is negative, and one row number is above 255. The
    // second element uses texts as keys.
    const Bytes index = EncodeDbIndex({{0, {{int32_t(10), {1, 2}}, {int32_t(-3), {300}}}}, {2, {{std::string("gold"), {2}}}}});
    Bytes cutIndex = index;
    cutIndex.resize(cutIndex.size() - 2);
    bool ok = Write("db_records", "table", seed(0, table));
    ok = Write("db_records", "row", seed(1, row)) && ok;
    ok = Write("db_records", "row_column_past_count", seed(1, badColumn)) && ok;
    ok = Write("db_records", "index", seed(2, index)) && ok;
    ok = Write("db_records", "index_cut", seed(2, cutIndex)) && ok;

    MapElementRecord element;
    element.sprite = 3;
    element.text = "Bank";
    element.textColour = 0xFFAA00;
    element.flags = 3;
    element.ops[0] = "Open";
    // Three corners, with negative coordinates among them, and then the lists that belong to the
    // shape. Their lengths must fit the number of corners.
    element.polygon = MapElementRecord::Polygon{{{0, 0}, {10, -5}, {-3, 7}}, 1, {2, 3}, {1, 2, 3}};
    element.category = 7;
    element.raw = {23, 1, 2, 3, 24, 0, 5, 0, 6, 29, 2};
    Bytes cutElement = EncodeMapElement(element);
    cutElement.resize(cutElement.size() - 6);
    ok = Write("map_element_record", "full", EncodeMapElement(element)) && ok;
    ok = Write("map_element_record", "cut", cutElement) && ok;

    MarketOfferRecord offer;
    offer.typeStatus = 0x0A;
    offer.item = 4151;
    offer.price = 100;
    offer.added = 5;
    offer.objVar = 9;
    ok = Write("stock_market_records", "offer", seed(0, EncodeMarketOffer(offer, true))) && ok;
    ok = Write("stock_market_records", "server_list", seed(1, EncodeActiveOffersServer(1, 0, {{1, 2, 3, offer}, {4, 5, 6, offer}}))) && ok;
    // A status other than 0 and no offers, the reply to a request that was turned down.
    ok = Write("stock_market_records", "server_list_refused", seed(1, EncodeActiveOffersServer(1, 3, {}))) && ok;
    return Write("stock_market_records", "client_list",
                 seed(2, EncodeActiveOffersClient(4151, 1, {{"Zed", "", 1, 100, 5, 9}, {"Al", "Old", 2, 200, 6, 3}}))) &&
           ok;
}

// A message of each kind as the test world sends it, behind the type choice
// (the index in the target's type list), and the same cut short; a plain
// text high-score reply.
bool SocialMessages() {
    namespace so = tvk::testworld::social;
    // A text as these messages carry it: its length, 5, and then the characters. Several messages
    // below share it.
    const Bytes text {5, 'h', 'e', 'l', 'l', 'o'};
    so::ClanChannelRecord channel;
    channel.clanHash = 77;
    channel.updateNum = 5;
    channel.name = "Clan";
    // One user in the channel and one member in the settings, enough to pass once through each
    // list.
    channel.users = {{1001, "Carol", 0, 301, false}};
    so::ClanSettingsRecord settings;
    settings.updateNum = 8;
    settings.name = "Clan";
    settings.members = {{"Carol", 126}};
    so::FriendChatFull friends;
    friends.owner = "Owner";
    friends.channelHash = 3295;
    // One friend has a world and a rank, the other has world 0 and rank -1, the values for someone
    // who is not there.
    friends.users = std::vector<so::FriendChatUser> {{"Alice", 301, 2, "A"}, {"Bob", 0, -1, ""}};
    so::HiscoresData hiscores;
    hiscores.skills = {{0, 12, 1300000}};
    hiscores.activities = {{3, 41, 250}};
    // Indexes into the target's list of types.
    const std::pair<uint8_t, Bytes> messages[] = {
        {0, so::ChatFilterSettings(2, 1)},
        {2, so::MessageFriendChannel("Dan", 3295, {0, 1}, 2, text)},
        {5, so::MessageGame(2, std::string("Eve"), "hi")},
        {6, so::MessagePrivate("Alice", {0, 2}, 1, text)},
        {7, so::FriendChatFullUpdate(friends, 2)},
        {8, so::FriendChatUserUpdate({"Bob", 302, 1, "B"})},
        {9, so::FriendChatFullUpdate(friends, 1)},
        {10, so::ClanSettingsFull(0, settings)},
        {3, so::ClanSettingsDeltaSetName(0, 0, 8, "Renamed", 1)},
        {15, so::ClanChannelFull(1, channel)},
        {14, so::ClanChannelDeltaAddUser(1, 77, 5, "Dave", 302, -1)},
        {17, so::MessageClanChannel(1, "Carol", {0, 3}, 0, text)},
        {16, so::MessageClanChannelSystem(1, {0, 4}, text)},
        {18, so::SetPlayerOp(1, "Follow", 0)},
        {19, so::HiscoresReply(0, hiscores)},
    };
    bool ok = true;
    Bytes all {1};
    for (const auto& [which, payload] : messages) {
        // The payload's length is one byte, so no message here may be longer than 255.
        Bytes seed {1, which, uint8_t(payload.size())};
        seed.insert(seed.end(), payload.begin(), payload.end());
        // Leaves out the first byte of the seed, the mode, because the joined input has it once at
        // its start. This must be done before the seed is cut below.
        all.insert(all.end(), seed.begin() + 1, seed.end());
        const std::string name = "message_" + std::to_string(which);
        ok = Write("social_messages", name, seed) && ok;
        // Three bytes stand before the payload. A payload of 9 is cut to 4, and the length byte is
        // changed to 4 as well, so only the message is too short and not the frame around it.
        seed.resize(3 + payload.size() / 2);
        seed[2] = uint8_t(payload.size() / 2);
        ok = Write("social_messages", name + "_cut", seed) && ok;
    }
    ok = Write("social_messages", "all_in_turn", all) && ok;
    // Four lines of text: an ordinary one, the smallest, one with -1 throughout for an entry
    // without a rank, and one that has two numbers where the others have three.
    const std::string lite = "5,99,1000\n1,1,1\n-1,-1,-1\n0,12\n";
    Bytes plain {0};
    plain.insert(plain.end(), lite.begin(), lite.end());
    ok = Write("social_messages", "hiscores_plain_text", plain) && ok;
    return ok;
}

// Synthesised sound effects behind the form byte (0 packed, 1 uncompressed).
bool SoundEffects() {
    auto seed = [](int form, const Bytes& bytes) {
        Bytes out {uint8_t(form)};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    SynthTone beep;
    // An envelope has a form, a start, an end and points of time and level, both up to 65535. This
    // one rises in a straight line from the first to the second value.
    beep.pitch = {1, 440, 880, {{0, 0}, {65535, 65535}}};
    beep.volume = {0, 0, 0, {{0, 65535}, {40000, 30000}, {65535, 0}}};
    beep.harmonics = {{100, 0, 0}, {50, 12, 10}};
    beep.duration = 120;
    beep.start = 45;
    // Starts as the plain beep and adds the optional parts: vibrato, tremolo, gate, reverb and
    // filter. The first three need two envelopes each, and both must be present.
    SynthTone rich = beep;
    rich.pitch.form = 2;
    rich.vibrato = {SynthEnvelope {2, 4, 8, {{0, 0}, {65535, 65535}}}, SynthEnvelope {0, 0, 0, {{0, 3000}, {65535, 3000}}}};
    rich.tremolo = {SynthEnvelope {4, 2, 2, {{0, 0}, {65535, 0}}}, SynthEnvelope {0, 0, 0, {{0, 20000}, {65535, 0}}}};
    rich.gate = {SynthEnvelope {1, 200, 900, {{0, 100}, {65535, 5000}}}, SynthEnvelope {0, 0, 0, {{0, 600}, {65535, 600}}}};
    // Five partials, as many as fit; the seed "sixth_partial" adds one more.
    rich.harmonics = {{100, 0, 0}, {40, -30, 0}, {30, 70, 5}, {20, 120, 8}, {10, -120, 12}};
    rich.reverbDelay = 30;
    rich.reverbVolume = 40;
    // Two pole pairs in each direction. The pitch and gain values set below belong to these pairs,
    // and the mask says which of them have a second value.
    rich.filter.pairs[0] = 2;
    rich.filter.pairs[1] = 2;
    rich.filter.unityGain[0] = 1000;
    rich.filter.unityGain[1] = 3000;
    rich.filter.pitch[0][0][0] = 20000;
    rich.filter.gain[1][0][1] = 40000;
    rich.filter.mask = 0x13;
    rich.filter.pitch[0][1][0] = 30000;
    SynthEffect one;
    one.tones[0] = beep;
    SynthEffect full;
    // Uses the slots 0, 4 and 9, so empty slots lie between the tones and the last slot is filled.
    full.tones[0] = beep;
    full.tones[4] = rich;
    full.tones[9] = beep;
    full.loopStart = 60;
    full.loopEnd = 140;
    SynthEffect sixth = one;
    // The slot has a tone because sixth is a copy of one, which set it; on an empty slot this
    // access would not be allowed.
    sixth.tones[0]->harmonics.assign(6, {10, 0, 0});
    SynthEffect pairs = one;
    // Nine pairs, stated as a count, while the values for them keep their defaults.
    pairs.tones[0]->filter.pairs[1] = 9;
    const Bytes fullBytes = EncodeSoundEffect(full);
    // The first six writes stop at the first failure. The uncompressed versions that follow are
    // tried in any case.
    bool ok = Write("sound_effect", "empty_slots", seed(0, EncodeSoundEffect({}))) &&
              Write("sound_effect", "one_tone", seed(0, EncodeSoundEffect(one))) &&
              Write("sound_effect", "every_part", seed(0, fullBytes)) &&
              Write("sound_effect", "cut_short", seed(0, Bytes(fullBytes.begin(), fullBytes.begin() + 60))) &&
              Write("sound_effect", "sixth_partial", seed(0, EncodeSoundEffect(sixth))) &&
              Write("sound_effect", "nine_poles", seed(0, EncodeSoundEffect(pairs)));
    for (int version = 0; version <= 4; ++version)
        ok = Write("sound_effect", "uncompressed_v" + std::to_string(version),
                   seed(1, EncodeUncompressedSoundEffect(full, version))) && ok;
    return ok;
}

// Both packed-sound targets read a 2-byte setup length, the setup record,
// then the rest: packets cut in three (setup) or a sound file (sound).
bool PackedVorbisSounds() {
    PackedVorbisTone steady;
    steady.m_seconds = 0.15;
    // A copy of the steady tone with an onset, some noise and a loop end of -1, so the two sounds
    // take different paths through the encoder.
    PackedVorbisTone onset = steady;
    onset.m_onset = 0.05;
    onset.m_amplitude = 1.2f;
    onset.m_noise = 0.1f;
    onset.m_loopEnd = -1;
    PackedVorbisSet set;
    // Both tones are packed together and share one setup record. Their files and packets are found
    // by position, 0 for the steady tone and 1 for the other.
    if (!PackVorbisTones({steady, onset}, set)) return false;
    const Bytes& record = set.m_setupRecord;
    // Each seed of either target starts with this block, as no packet can be read without its
    // setup.
    const Bytes withLength = Cat({U16(uint32_t(record.size())), record});
    const Bytes& file = set.m_soundFiles[1];
    Bytes packets;
    // Takes packets 1 to 3, or fewer if there are not so many, and leaves out packet 0. They are
    // joined without lengths, because the target cuts the rest into three by itself.
    for (size_t i = 1; i < 4 && i < set.m_packets[1].size(); ++i)
        packets.insert(packets.end(), set.m_packets[1][i].begin(), set.m_packets[1][i].end());
    // States the length of the half that is there, so the frame is right and the setup record
    // itself is what ends too soon.
    Bytes cutRecord = Cat({U16(uint32_t(record.size() / 2)), Bytes(record.begin(), record.begin() + long(record.size() / 2))});
    return Write("packed_vorbis_setup", "encoder_setup", withLength) &&
           Write("packed_vorbis_setup", "encoder_setup_with_packets", Cat({withLength, packets})) &&
           Write("packed_vorbis_setup", "cut_in_half", cutRecord) &&
           Write("packed_vorbis_sound", "steady_tone", Cat({withLength, set.m_soundFiles[0]})) &&
           Write("packed_vorbis_sound", "onset_looped", Cat({withLength, file})) &&
           Write("packed_vorbis_sound", "cut_in_a_packet", Cat({withLength, Bytes(file.begin(), file.end() - 9)})) &&
           Write("packed_vorbis_sound", "no_packets", Cat({withLength, EncodePackedVorbisSound(22050, 300, 0, 0, {})}));
}

// The frame-set target reads a flag byte, a frame count, the frames as
// length-prefixed blocks, a base count and the bases the same way.
Bytes FuzzBlock(const Bytes& b) {
    // The length byte cannot hold more than 255, so a larger block is reported on stderr. An empty
    // one becomes a single 0, which several seeds use for a file without content.
    if (b.size() > 255) std::fprintf(stderr, "make_seeds: a block of %zu bytes does not fit\n", b.size());
    return Cat({{uint8_t(b.size())}, b});
}

bool AnimFrameSets() {
    AnimBaseRecord plain;
    plain.types = {0, 1, 2, 3};
    plain.labels = {{0}, {1, 2}, {3}, {4}};
    AnimBaseRecord skeleton = plain;
    skeleton.joints = {{-1, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1}}}, {0, {}}};
    // The first number is the base that the frame belongs to, so this frame needs base 0 and the
    // next one base 1.
    const Bytes turn = EncodeAnimFrame({0, {0, 7, 1}, {3, 4, 5, 64}, {}});
    const Bytes onSecond = EncodeAnimFrame({1, {1, 0, 2}, {-20, 9}, {}});
    bool ok = true;
    // One frame over one base, each in a group of its own.
    ok = Write("anim_frame_set", "one_frame_one_base",
               Cat({{0x00, 0x00}, FuzzBlock(turn), {0x00}, FuzzBlock(EncodeAnimBase(plain))})) && ok;
    // Two frames over two bases kept as files of group 0.
    ok = Write("anim_frame_set", "bases_in_group_zero",
               Cat({{0x01, 0x01}, FuzzBlock(turn), FuzzBlock(onSecond), {0x00, 0x01},
                    FuzzBlock(EncodeAnimBase(plain)), FuzzBlock(EncodeAnimBase(skeleton))})) && ok;
    // A frame naming a base that is not there, next to a good one.
    ok = Write("anim_frame_set", "missing_base",
               Cat({{0x00, 0x01}, FuzzBlock(turn), FuzzBlock(onSecond), {0x00}, FuzzBlock(EncodeAnimBase(plain))})) &&
         ok;
    // A frame with more transforms than its base has.
    const Bytes tooMany = EncodeAnimFrame({0, {1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6}, {}});
    ok = Write("anim_frame_set", "past_its_base",
               Cat({{0x00, 0x00}, FuzzBlock(tooMany), {0x00}, FuzzBlock(EncodeAnimBase(plain))})) && ok;
    return ok;
}

// The older engine's frame sets fetched through the provider: a count
// byte, a byte naming a skeleton to leave out (0: none), each frame file as
// a gap byte and a block, then a block for each named skeleton.
Bytes SkeletonWithTwoTransforms(uint8_t type) {
    // Two transforms of the same type. The skeletons made by this helper differ in that type
    // alone, which is enough to tell them apart.
    SkeletonRecord r;
    r.types = {type, type};
    r.labels = {{0}, {1}};
    return EncodeSkeleton(r);
}

// Changes only the second transform, by one value. That fits the skeletons above, which have two.
Bytes SkeletonFrame(uint16_t skeleton, int value) {
    SkeletonFrameRecord r;
    r.skeletonId = skeleton;
    r.flags = {0, 0x01};
    r.values = {value};
    return EncodeSkeletonFrame(r);
}

bool EngineFrameSets() {
    const Bytes onThree = SkeletonFrame(3, 1);
    const Bytes onFour = SkeletonFrame(4, 2);
    const Bytes three = SkeletonWithTwoTransforms(1);
    const Bytes four = SkeletonWithTwoTransforms(3);
    // The first byte is the number of frame files less one. Both frames name skeleton 3, so a
    // single skeleton block follows and must serve both.
    bool ok = Write("anim_frameset", "two_frames_one_skeleton",
                    Cat({{1, 0}, {0}, FuzzBlock(onThree), {1}, FuzzBlock(SkeletonFrame(3, 5)), FuzzBlock(three)}));
    // Three frames on the skeletons 3, 4 and 3. Their blocks come at the end, one for each
    // skeleton in the order it is first named, and not one for each frame.
    ok = Write("anim_frameset", "two_skeletons",
               Cat({{2, 0}, {1}, FuzzBlock(onThree), {0}, FuzzBlock(onFour), {2}, FuzzBlock(onThree),
                    FuzzBlock(three), FuzzBlock(four)})) && ok;
    ok = Write("anim_frameset", "skeleton_left_out",
               Cat({{1, 1}, {0}, FuzzBlock(onThree), {0}, FuzzBlock(onFour), FuzzBlock(three)})) && ok;
    // The first frame file has no bytes, and the valid one after it still has to be loaded.
    ok = Write("anim_frameset", "empty_frame_file",
               Cat({{1, 0}, {0}, FuzzBlock({}), {0}, FuzzBlock(onThree), FuzzBlock(three)})) && ok;
    return ok;
}

// The entity's animation resources: a sequence record, a base-animation-set
// record, a count byte and that many stored descriptions (sequence id, slot,
// loop behaviour, loop length, tween flag, no action), then the files they
// lead to.
Bytes AnimationDescription(int32_t seq, int32_t slot) {
    // Four numbers of four bytes and two flags make 18 bytes. A sequence or slot of -1 is written
    // as four bytes of 0xFF.
    Bytes d;
    for (int32_t v : {seq, slot, 0, -1}) d.insert(d.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    d.insert(d.end(), {1, 0});
    return d;
}

bool EngineAnimationResources() {
    // A number takes two bytes, high byte first, and the closing 0 ends the record.
    const Bytes keyFramed = {25, 0, 7, 0};                                   // key-frame set 7
    const Bytes framed = {1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 1, 0, 3, 0, 3, 0};  // frames 0 and 1 of set 3
    const Bytes bas = {1, 0, 7, 0, 8, 0};                                    // ready 7, walk forward 8
    SkeletonRecord skeleton;
    skeleton.types = {0, 1};
    skeleton.labels = {{0}, {1}};
    skeleton.joints = {{-1, {TranslatedBind(0, 0, 0)}}, {0, {TranslatedBind(0, 1, 0)}}};
    skeleton.originJoints = {0};
    KeyFrameRecord keys;
    keys.baseId = 1;
    keys.end = 10;
    AnimCurveRecord curve;
    curve.type = 1;
    curve.subType = 4;
    curve.keys = {{0, 0, 1, 1, 1, 1}, {10, 10, 1, 1, 1, 1}};
    keys.curves = {curve};
    const Bytes base = EncodeSkeleton(skeleton);
    // Slot numbers in the base set, which fills only ready and walk forward. none is used for a
    // description without a slot, and walkBackward names one that the set leaves empty.
    const int32_t none = 21, ready = 0, walkBackward = 4;
    // The count byte holds the number of descriptions less one. The first description has no
    // sequence and goes through the slot, where the set has 7; the second names 7 itself. Both
    // lead to the same sequence and need the same two files.
    bool ok = Write("mw5_animation_resources", "key_framed_by_slot_and_by_id",
                    Cat({FuzzBlock(keyFramed), FuzzBlock(bas), {1}, FuzzBlock(AnimationDescription(-1, ready)),
                         FuzzBlock(AnimationDescription(7, none)), FuzzBlock(EncodeKeyFrameFile(keys)),
                         FuzzBlock(base)}));
    ok = Write("mw5_animation_resources", "older_frames",
               Cat({FuzzBlock(framed), FuzzBlock(bas), {0}, FuzzBlock(AnimationDescription(8, none)),
                    FuzzBlock(SkeletonFrame(1, 2)), FuzzBlock(SkeletonFrame(1, 4)), FuzzBlock(base)})) && ok;
    // A description naming neither a sequence nor a slot, and one naming a
    // slot the set lacks, once trapped.
    ok = Write("mw5_animation_resources", "no_sequence_and_no_slot",
               Cat({FuzzBlock(keyFramed), FuzzBlock(bas), {0}, FuzzBlock(AnimationDescription(-1, none))})) && ok;
    ok = Write("mw5_animation_resources", "slot_the_set_lacks",
               Cat({FuzzBlock(keyFramed), FuzzBlock(bas), {0}, FuzzBlock(AnimationDescription(-1, walkBackward))})) &&
         ok;
    // The key frames are there, but the skeleton they name is an empty file.
    ok = Write("mw5_animation_resources", "key_frames_without_their_skeleton",
               Cat({FuzzBlock(keyFramed), FuzzBlock(bas), {0}, FuzzBlock(AnimationDescription(7, none)),
                    FuzzBlock(EncodeKeyFrameFile(keys)), FuzzBlock({})})) && ok;
    return ok;
}

// The game connection's reads: a byte with the read count less one (bit 4:
// the server closes after sending), each read's two-byte length, then what
// the server sends.
bool GameConnectionReads() {
    // Eleven bytes, which the first seed reads to the end: its four reads take 1 + 8 + 0 + 2. One
    // of them asks for nothing and must not move the position.
    const Bytes sent = {9, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 0x81};
    bool ok = Write("game_connection_reads", "frames_in_order",
                    Cat({{3}, U16(1), U16(8), U16(0), U16(2), sent}));
    // 0x11 sets bit 4 for the close and asks for two reads. Four of the six bytes go to the first,
    // and the second wants ten where two are left.
    ok = Write("game_connection_reads", "closed_with_a_read_past_the_end",
               Cat({{0x11}, U16(4), U16(10), {1, 2, 3, 4, 5, 6}})) && ok;
    // A single read of 50000 bytes with eleven sent and the connection left open, so it can never
    // be filled.
    ok = Write("game_connection_reads", "the_whole_buffer_never_filled", Cat({{0}, U16(50000), sent})) && ok;
    return ok;
}

// A loading screen's sprites from PNG files: the place byte, then the file.
bool LoadingScreenPngs() {
    // Six pixels with four samples each. Their alpha runs from 0 through partly clear to 255, so
    // all three cases of blending occur.
    PngFixture rgba;
    rgba.width = 3;
    rgba.height = 2;
    rgba.samples = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 9, 1, 2, 3, 4, 200, 100, 50, 25};
    PngFixture palette;
    palette.width = 2;
    palette.height = 2;
    // Colour type 3 is the indexed form of PNG, and two bits per pixel can name up to four
    // colours. Three are given, so every sample has to be below 3.
    palette.colourType = 3;
    palette.bitDepth = 2;
    palette.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    // One alpha value per palette colour, from the first on. The third colour has none and counts
    // as opaque, as PNG lays down.
    palette.trns = {255, 0};
    palette.samples = {0, 1, 2, 1};
    const Bytes a = EncodePngFixture(rgba);
    const Bytes b = EncodePngFixture(palette);
    // An encoder that fails gives no bytes. The result is noted here, so the function fails even
    // if all the writes succeed.
    bool ok = !a.empty() && !b.empty();
    ok = Write("loading_screen_png", "rgba_first_place", Cat({{0}, a})) && ok;
    ok = Write("loading_screen_png", "palette_third_place", Cat({{2}, b})) && ok;
    ok = Write("loading_screen_png", "cut_short", Cat({{1}, Bytes(a.begin(), a.begin() + long(a.size() / 2))})) && ok;
    return ok;
}

// Files of about 8 KB whose rows of zeros truly fill 256 MiB of pixels, for
// each target that decodes outside pictures: a bound must stop them at the
// header. The mipped group holds one image of one level; the HTTP reply's
// first byte picks "image/png".
bool BlankPicturesPastEveryBound() {
    // Both pictures have 2^26 pixels, 8192 * 8192 and 16384 * 4096, which is 256 MiB at four bytes
    // each. The second has the same area with a longer side, so a limit on the sides and one on
    // the area are both met.
    const Bytes square = tvk::cachegen::EncodeBlankPng(8192, 8192, 0, 1);
    const Bytes wide = tvk::cachegen::EncodeBlankPng(16384, 4096, 0, 1);
    bool ok = !square.empty() && !wide.empty();
    ok = Write("png_image", "blank_8192_square_grey1", square) && ok;
    ok = Write("png_image", "blank_16384_wide_grey1", wide) && ok;
    ok = Write("loading_screen_png", "blank_8192_square_grey1", Cat({{0}, square})) && ok;
    ok = Write("http_image_reply", "blank_8192_square_grey1", Cat({{0}, square})) && ok;
    // The outer list holds the images and the inner one the levels, so this is one image with one
    // level.
    const Bytes group = tvk::cachegen::EncodeMippedPngGroup({{square}});
    ok = Write("mipped_png_group", "blank_8192_square_grey1", group) && ok;
    return ok;
}

// The sound manager's sounds: a whole sound after a 0 byte; a streamed one
// after a 1 byte, its first chunk and then its further chunks, each with a
// two-byte length.
bool SoundManagerResources() {
    VorbisTone tone;
    tone.m_seconds = 0.05;
    EncodedVorbisTone encoded;
    if (!EncodeVorbisTone(tone, encoded)) return false;
    SoundContainerInfo info;
    // The sample count has to agree with the tone: 0.05 seconds at 44100 samples a second are
    // 2205.
    info.samples = 2205;
    const Bytes whole = EncodeWholeSound(info, encoded.m_bytes);
    bool ok = Write("sound_manager_resource", "whole", Cat({{0}, whole}));
    Bytes cut = whole;
    cut.resize(cut.size() * 2 / 3);
    ok = Write("sound_manager_resource", "whole_cut_short", Cat({{0}, cut})) && ok;
    const std::vector<Bytes> chunks = EncodeStreamedSound(info, encoded.m_bytes, encoded.m_headerBytes, {1, 40000});
    // Two further ids were asked for and exactly two chunks must come back; anything else means
    // that the tone no longer splits as the seeds below expect.
    if (chunks.size() != 2) return false;
    const auto block = [](const Bytes& b) { return Cat({U16(uint32_t(b.size())), b}); };
    ok = Write("sound_manager_resource", "streamed", Cat({{1}, block(chunks[0]), block(chunks[1])})) && ok;
    // Only the first chunk is sent, although it lists another one, so the sound can begin but not
    // be completed.
    ok = Write("sound_manager_resource", "streamed_chunk_lost", Cat({{1}, block(chunks[0])})) && ok;
    ok = Write("sound_manager_resource", "not_a_sound", Cat({{0}, {'O', 'g', 'g', 'S', 0, 2}})) && ok;
    return ok;
}

// A prepared archive file: the index container, then every listed group's
// container back to back in id order.
bool LocalLoaderFiles() {
    const auto file = [](const std::vector<std::pair<int32_t, Bytes>>& groups, size_t cut) {
        IndexLayout layout;
        Bytes containers;
        for (const auto& [id, data] : groups) {
            // Odd ids are packed with gzip and even ones are stored as they are, so one file can
            // hold both kinds.
            const Bytes container = EncodeContainer(id % 2 ? Compression::GZIP : Compression::NONE, data);
            IndexGroup group = Group(id);
            // The CRC is taken over the finished container, with its header and compression,
            // because that is what a loader reads from the file. The placeholder from Group would
            // not match.
            group.crc = Crc32(container);
            layout.groups.push_back(group);
            containers.insert(containers.end(), container.begin(), container.end());
        }
        // The index goes first and can be built only after the loop, when the CRCs of all groups
        // are known.
        Bytes out = Cat({EncodeContainer(Compression::GZIP, EncodeIndex(layout)), containers});
        // The cut is limited to the size of the file, so asking for too much gives an empty file
        // and not a size below zero.
        out.resize(out.size() - std::min(cut, out.size()));
        return out;
    };
    bool ok = true;
    ok = Write("local_loader_file", "two_groups", file({{0, Pattern(40, 1)}, {3, Pattern(300, 2)}}, 0)) && ok;
    // Longer than one page, so the group's first page is not all of it.
    ok = Write("local_loader_file", "group_over_a_page", file({{1, Pattern(9000, 3)}}, 0)) && ok;
    // Fifty bytes are missing from the end, which lies within group 2 as that one is stored
    // without compression.
    ok = Write("local_loader_file", "last_group_cut", file({{0, Pattern(40, 1)}, {2, Pattern(600, 4)}}, 50)) && ok;
    ok = Write("local_loader_file", "index_only", file({}, 0)) && ok;
    return ok;
}

// Engine sound containers around a short tone: whole, a stream's first
// chunk, and faults next to them. The first byte picks whole (0) or
// streamed (1).
bool SoundContainers() {
    VorbisTone tone;
    tone.m_seconds = 0.1;
    EncodedVorbisTone encoded;
    if (!EncodeVorbisTone(tone, encoded)) return false;
    SoundContainerInfo info;
    // As in the sound manager's seeds, the count fits the length: 0.1 seconds at 44100 samples a
    // second.
    info.samples = 4410;
    auto seed = [](uint8_t streamed, Bytes bytes) {
        bytes.insert(bytes.begin(), streamed);
        return bytes;
    };
    const Bytes whole = EncodeWholeSound(info, encoded.m_bytes);
    // Only the first chunk is kept. It holds the header and the table with the further chunks,
    // which is all that this target reads of a stream.
    const Bytes first = EncodeStreamedSound(info, encoded.m_bytes, encoded.m_headerBytes, {8, 9, 10})[0];
    Bytes threeChannels = whole;
    // Changes the one byte that holds the number of channels. The audio inside keeps its own, so
    // the two disagree.
    threeChannels[19] = 3;
    Bytes tableTooLong = first;
    tableTooLong[22] = 0x7F;  // some eight million chunk entries
    SoundContainerInfo tooLong = info;
    // One sample more than 4096 for every encoded byte: 1000 bytes would give 4096001. The claim
    // is out of proportion to the data and still fits in the field.
    tooLong.samples = uint32_t(encoded.m_bytes.size()) * 4096u + 1u;
    bool ok = Write("sound_container", "whole", seed(0, whole));
    ok = Write("sound_container", "stream_first_chunk", seed(1, first)) && ok;
    ok = Write("sound_container", "three_channels", seed(0, threeChannels)) && ok;
    ok = Write("sound_container", "chunk_table_past_bytes", seed(1, tableTooLong)) && ok;
    ok = Write("sound_container", "samples_past_bytes", seed(0, EncodeWholeSound(tooLong, encoded.m_bytes))) && ok;
    // Twenty bytes are too few for a whole header; the last one kept is the channel byte at offset
    // 19.
    ok = Write("sound_container", "header_cut", seed(0, Bytes(whole.begin(), whole.begin() + 20))) && ok;
    return ok;
}

// Font-metrics records of the newer engine: a sprite font with a
// vertical spacing, one with kerning profiles and a divisor, a vector
// font, an unknown type and a record cut inside its profiles.
bool EngineFontMetricsRecords() {
    tvk::cachegen::EngineFontRecord sprite;
    // The printable characters without the blank, 33 to 126. The other entries stay at zero.
    for (int c = 33; c < 127; ++c) {
        sprite.widths[size_t(c)] = uint8_t(4 + c % 5);
        sprite.heights[size_t(c)] = uint8_t(6 + c % 4);
        sprite.bearingY[size_t(c)] = int8_t(c % 3 - 1);
        // Places the glyphs in rows of 16, in cells of 10 by 12. 'A' is 65, so it is number 32 and
        // stands at (0, 24). The 94 glyphs need six rows, which is where the sheet size below
        // comes from: 16 * 10 = 160 and 6 * 12 = 72.
        sprite.sheetX[size_t(c)] = uint16_t((c - 33) % 16 * 10);
        sprite.sheetY[size_t(c)] = uint16_t((c - 33) / 16 * 12);
    }
    sprite.sheetWidth = 160;
    sprite.sheetHeight = 72;
    sprite.verticalSpacing = 10;
    sprite.upperCaseAscent = 8;
    sprite.lowerCaseAscent = 6;
    sprite.maxAscent = 9;
    sprite.maxDescent = 3;
    tvk::cachegen::EngineFontRecord kerned = sprite;
    kerned.type = 1;
    kerned.sourcePackId = 12;
    kerned.complexKerning = true;
    kerned.scale = 2;
    for (int c = 33; c < 127; ++c) {
        // One entry for each row of the glyph, so a profile is as long as the glyph is high. The
        // heights were copied with the sprite font and must be set before this loop.
        kerned.leftProfiles[size_t(c)].assign(kerned.heights[size_t(c)], int8_t(c % 3));
        kerned.rightProfiles[size_t(c)].assign(kerned.heights[size_t(c)], int8_t(c % 2 + 1));
    }
    tvk::cachegen::EngineFontRecord vector;
    // A vector font takes its shapes from another file and so needs neither sizes nor a sheet.
    vector.type = 2;
    vector.sourcePackId = 3;
    vector.pixelSize = 16;
    const Bytes kernedBytes = tvk::cachegen::EncodeEngineFontMetrics(kerned);
    bool ok = Write("engine_font_metrics", "sprite", tvk::cachegen::EncodeEngineFontMetrics(sprite));
    ok = Write("engine_font_metrics", "sprite_kerned_scaled", kernedBytes) && ok;
    ok = Write("engine_font_metrics", "vector", tvk::cachegen::EncodeEngineFontMetrics(vector)) && ok;
    ok = Write("engine_font_metrics", "unknown_type", Bytes{3, 1, 2, 3}) && ok;
    // The profiles stand at the end of the record, so leaving out 40 bytes cuts into them.
    ok = Write("engine_font_metrics", "profiles_cut", Bytes(kernedBytes.begin(), kernedBytes.end() - 40)) && ok;
    return ok;
}

// TrueType data as the vector font decoder gets it (a pixel-size byte, then
// the face): bytes that only begin like a face. A whole face is not
// committed: the only ones here belong to the system's font package, which
// the tests read where it is installed.
bool VectorFontData() {
    return Write("vector_font_data", "face_header_only", Bytes{12, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x80});
}

// Marked-up text with icons and sprites embedded (layout bytes, then text).
bool MarkedUpTextEmbeds() {
    const Bytes layout = {0x05, 0x09, 0x00, 0x40, 0x30, 0x0C, 0x20, 0x0A};
    auto text = [](const char* t) { return Bytes(t, t + std::strlen(t)); };
    bool ok = Write("marked_up_text", "icons_and_sprites",
                    Cat({layout, text("<img=0>Mod <img=9>said <sprite=12,3>hi <sprite=7> and <img=-1>bye")}));
    // Tags with a missing number, a letter in its place, a number far beyond 32 bits and, at the
    // very end, no closing bracket. The letters between them show where ordinary text goes on.
    ok = Write("marked_up_text", "broken_embeds",
               Cat({layout, text("<sprite=>a<sprite=x,1>b<sprite=4,>c<img=>d<img=99999999999>e<sprite=1")})) && ok;
    return ok;
}

// Animation state systems: one machine with every state and node kind, the
// same machine in two layers, and cut and unknown-kind records.
bool AnimationStateSystems() {
    using namespace tvk::cachegen;
    // The simplest node plays one animation. The other leaf has no sequence but sets a variable
    // when it ends.
    BlendNodeRecord leaf;
    leaf.animation.seqId = 4;
    BlendNodeRecord finishing;
    finishing.animation.hasOnFinished = true;
    finishing.animation.onFinishedVariable = "AnimMode";
    finishing.animation.onFinishedValue = 2;
    BlendNodeRecord space1;
    space1.type = 2;
    space1.max = 4;
    space1.variable = "Speed";
    space1.children = {leaf, finishing};
    // One position for each child, from 0 to the maximum of 4.
    space1.positions = {0, 4};
    BlendNodeRecord space2;
    space2.type = 3;
    space2.variable = "X";
    space2.yVariable = "Y";
    space2.children = {leaf, leaf, leaf, leaf};
    // Two numbers for each of the four children, which puts them on the corners (0, 0), (1, 0),
    // (0, 1) and (1, 1).
    space2.positions = {0, 0, 1, 0, 0, 1, 1, 1};
    // Two triangles that share the edge from corner 0 to corner 3 and so cover the square. Every
    // index has to be below the number of children.
    space2.indices = {0, 2, 3, 0, 3, 1};
    BlendNodeRecord two;
    two.type = 1;
    two.variable = "Lean";
    // Holds the two blend spaces as children, so the tree is three levels deep and has every kind
    // of node in it.
    two.children = {space1, space2};
    StateMachineRecord m;
    m.startState = "Idle";
    StateRecord idle{"Idle", 1, finishing.animation, {}};
    StateRecord none{"None", 0, {}, {}};
    StateRecord tree{"Tree", 2, {}, two};
    // The three states have the kinds 1, 0 and 2: an animation, nothing and a blend tree. The
    // transitions below name them, so the names must agree.
    m.states = {idle, none, tree};
    m.transitions = {{"Idle", "Tree", 200000000, 1, 2, "AnimMode", 1}, {"Tree", "None", 0, 0, 7, "Other", 0}};
    StateSystemRecord single{0, 0, m, {}};
    // Both layers hold the same machine. The second has a name, a mode and times of its own, which
    // the first leaves empty.
    StateSystemRecord layered{3, 1, {}, {{m, 0, "", 0, 0}, {m, 1, "Upper", 300000000, 200000000}}};
    const Bytes singleBytes = EncodeStateSystem(single);
    bool ok = Write("anim_state_system_record", "machine", singleBytes);
    ok = Write("anim_state_system_record", "layered", EncodeStateSystem(layered)) && ok;
    ok = Write("anim_state_system_record", "cut", Bytes(singleBytes.begin(), singleBytes.end() - 30)) && ok;
    ok = Write("anim_state_system_record", "unknown_kind", Bytes{0, 7, 0, 0}) && ok;
    return ok;
}

// The run fixture's game frame as the client loads it: its components
// (interface groups 1 to 3) on the interface_component target, its scripts
// (the client-script archive's groups from 100 on) on client_script.
bool GameFrame() {
    // Has to come before the description is read, as it adds the kinds of file that the
    // description uses.
    tvk::cachegen::AddWorldmapFixtureFileKinds();
    tvk::cachegen::FixtureSource source;
    std::string error;
    if (!tvk::cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) {
        std::fprintf(stderr, "the run fixture: %s\n", error.c_str());
        return false;
    }
    bool ok = true;
    for (const tvk::cachegen::SourceArchive& archive : source.archives)
        for (const tvk::cachegen::SourceGroup& group : archive.groups)
            for (const tvk::cachegen::SourceFile& file : group.files) {
                // The name leaves out the archive. That is enough because the two archives written
                // below go to different target folders.
                const std::string name = "game_frame_" + std::to_string(group.id) + "_" + std::to_string(file.id);
                // The file's data is written as it is, without a selector byte in front; these two
                // targets take a record from its first byte. Archives and groups that neither
                // condition names are passed over.
                if (archive.id == 3 && group.id >= 1 && group.id <= 3)
                    ok = Write("interface_component", name, file.data) && ok;
                if (archive.id == 12 && group.id >= 100) ok = Write("client_script", name, file.data) && ok;
            }
    return ok;
}

// The newer toolkit's records: GUI animations with their curves (a count,
// then each curve as a length byte and its bytes, then the animation),
// style sheets (a count less one, then every sheet but the last as a
// length byte and its bytes, the last to the end), and interface
// definitions (the same framing, component files).
bool UiToolkitRecords() {
    // Three points, the middle one with a height of 1.2, so the curve goes beyond its end value
    // and comes back.
    const Bytes curve = EncodeGUIAnimationCurve({{0, 0, 0.4f, 0}, {0.5f, 1.2f, 0.6f, 1.2f}, {1, 1, 1, 1}});
    GUIAnimationRecord byCurve;
    byCurve.version = 1;
    byCurve.target = 0;
    byCurve.keyframes = {{10, 10}, {40, 20}};
    GUIAnimationRecord colour;
    colour.easingType = 17;
    // The keyframes have as many numbers as the target needs: two for a size, three for a colour
    // and one for the alpha.
    colour.target = 6;
    colour.targetMode = 1;
    colour.keyframes = {{0, 0, 0}, {100, 0, -50}};
    GUIAnimationRecord alpha;
    alpha.easingType = 24;
    alpha.loop = 1;
    alpha.target = 7;
    alpha.targetMode = 2;
    alpha.keyframes = {{1000}, {250}, {500}};
    GUIAnimationRecord cut = alpha;
    // States five keyframes where there are three.
    cut.countOverride = 5;
    bool ok = Write("gui_animation_records", "curve_size", Framed(1, {curve}, EncodeGUIAnimation(byCurve)));
    ok = Write("gui_animation_records", "relative_colour", Framed(0, {}, EncodeGUIAnimation(colour))) && ok;
    ok = Write("gui_animation_records", "multiply_alpha_ping_pong", Framed(0, {}, EncodeGUIAnimation(alpha))) && ok;
    ok = Write("gui_animation_records", "cut_keyframes", Framed(0, {}, EncodeGUIAnimation(cut))) && ok;
    // The curve has a single point, so there is no stretch between two points to follow.
    ok = Write("gui_animation_records", "one_point_curve",
               Framed(1, {EncodeGUIAnimationCurve({{0.5f, 3, 0.5f, 3}})}, EncodeGUIAnimation(byCurve))) &&
         ok;

    StyleSheetRecord base;
    base.entries = {StyleValue("text.font", 1500), StyleValue("button.sprite", 7), StyleValue("rectangle.rgb", 0x1FF)};
    StyleSheetRecord child;
    // Sheets are numbered in the order of the framing, so parent 0 is the base sheet in front of
    // this one.
    child.parentId = 0;
    child.entries = {StyleValue("pagedlayer.background.sprite.alpha", 3)};
    StyleSheetRecord loopBack;
    loopBack.parentId = 1;
    StyleSheetRecord toTwo;
    toTwo.parentId = 2;
    StyleSheetRecord badMethod = base;
    badMethod.entries[1].method = 1;
    ok = Write("style_sheet_record", "parent_and_child",
               Framed(1, {EncodeStyleSheet(base)}, EncodeStyleSheet(child))) && ok;
    // The three sheets are numbered 0 to 2. Sheet 0 has parent 2, sheet 1 has itself as parent and
    // so has sheet 2. None of them leads to a sheet without a parent.
    ok = Write("style_sheet_record", "parent_loop",
               Framed(2, {EncodeStyleSheet(toTwo), EncodeStyleSheet(loopBack)}, EncodeStyleSheet(toTwo))) && ok;
    ok = Write("style_sheet_record", "unknown_method", Framed(0, {}, EncodeStyleSheet(badMethod))) && ok;

    GameComponentRecord layer;
    layer.type = 19;
    layer.debugName = "layer";
    layer.styleSheet = 4;
    GameComponentRecord leaf;
    // Parents too are given by position: 0 is the layer that comes first in the framing.
    leaf.layer = 0;
    leaf.typed = {1};
    leaf.modeWidth = 4;
    leaf.aspectWidth = 4;
    leaf.aspectHeight = 3;
    leaf.opFlags = 0x1800;
    leaf.ops = {"Open"};
    leaf.cursorIndex = 1;
    leaf.cursor = 9;
    leaf.serverKeys = {{0x21, 0x05, 1, 2}};
    leaf.intParams = {{1, 2}};
    leaf.stringParams = {{3, "text"}};
    GameComponentHook hook;
    hook.scriptId = 12;
    // A flag tells a text argument from a number, and the field that is not used stays empty.
    hook.args = {{false, 4, ""}, {true, 0, "arg"}};
    leaf.hooks = {{9, hook}, {45, hook}};
    leaf.transmitLists[0] = {7};
    GameComponentRecord old = leaf;
    // 255 is -1 as a signed byte, the version of files that have none. Its parent, 1, is the leaf
    // and not a layer.
    old.version = 255;
    old.layer = 1;
    GameComponentRecord looped = layer;
    looped.layer = 3;
    ok = Write("game_component", "layer_and_leaf",
               Framed(1, {EncodeGameComponent(layer)}, EncodeGameComponent(leaf))) && ok;
    ok = Write("game_component", "version_minus_one_under_a_leaf",
               Framed(2, {EncodeGameComponent(layer), EncodeGameComponent(leaf)}, EncodeGameComponent(old))) && ok;
    // Two empty blocks fill the places 1 and 2, so the last component is number 3, the very number
    // it names as its layer.
    ok = Write("game_component", "layer_owning_itself", Framed(3, {EncodeGameComponent(layer), {}, {}},
                                                               EncodeGameComponent(looped))) && ok;
    return ok;
}

// The game's own kinds: a mode byte 0, then a model or model-group
// definition as a length byte and its bytes, then the bytes the target
// turns into recolours, rematerials, transforms and camera steps; or mode
// 1, a version byte and a hook tail.
bool EngineInterfaceComponentRecords() {
    bool ok = true;
    const auto definition = [](const GameComponentRecord& r, const Bytes& steps) {
        const Bytes bytes = EncodeGameComponent(r);
        // The definition's size takes one byte, so it may have at most 255. The steps follow
        // without a length.
        Bytes out{0, uint8_t(bytes.size())};
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.insert(out.end(), steps.begin(), steps.end());
        return out;
    };
    ModelComponentRecord twoPart;
    twoPart.modelId = 40000;
    twoPart.flags = 0x03;
    twoPart.p = {-5, 6, 0};
    twoPart.r = {1, 2, 3};
    twoPart.z = 9;
    twoPart.secondId = 4;
    twoPart.writeWidth = true;
    twoPart.w = 30;
    GameComponentRecord model;
    model.type = 4;
    model.modeWidth = 1;
    AppendModelComponent(model.typed, twoPart);
    ok = Write("engine_interface_component", "model_two_part_p",
               definition(model, {11, 0, 1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 4, 8, 0, 1})) && ok;
    ModelComponentRecord threePart;
    threePart.flags = 0x02 | 0x08;
    threePart.p = {1, -2, 3};
    threePart.z = -7;
    GameComponentRecord model2 = model;
    model2.modeWidth = 0;
    // The copy brought the typed part of the first model along, and the call below adds to what is
    // there. Without this the record would hold two models.
    model2.typed.clear();
    AppendModelComponent(model2.typed, threePart);
    ok = Write("engine_interface_component", "model_three_part_p", definition(model2, {3, 0, 9, 0, 9, 0xFF, 0xFF,
                                                                                       0xFF, 0xFF, 0, 0, 0, 5})) &&
         ok;
    ModelGroupCameraRecord camera;
    camera.position = {10, 20, -30};
    camera.useLookAt = true;
    camera.lookAt = {1, -2, 3};
    camera.clearARGB = 0x80FF0000;
    GameComponentRecord group;
    group.type = 5;
    // Two cameras, one with everything set and one left at its defaults, so the optional look-at
    // point is present in one of them only.
    AppendModelGroupComponent(group.typed, {camera, ModelGroupCameraRecord()}, 1);
    ok = Write("engine_interface_component", "model_group_two_cameras",
               definition(group, {0, 2, 2, 1, 8, 1, 0xF4, 3, 2, 3, 0, 0, 0, 1, 1})) && ok;
    GameComponentHook hook;
    hook.scriptId = 500;
    hook.args = {{false, 12, ""}, {true, 0, "text"}};
    Bytes tail{1, 8};
    // The version given here has to be the one written in the second byte, since the layout of the
    // tail depends on it. The same goes for -1, which is written as 0xFF, in the seed below.
    AppendGameComponentHooks(tail, {{9, hook}, {53, hook}}, {std::vector<int32_t>{7}, {}, {1, 2}, {}, {}}, 8);
    ok = Write("engine_interface_component", "hook_tail_version_8", tail) && ok;
    Bytes old{1, 0xFF};
    AppendGameComponentHooks(old, {{36, hook}}, {}, -1);
    ok = Write("engine_interface_component", "hook_tail_version_minus_one", old) && ok;
    return ok;
}

// Writes one full cutscene and variants with a single change each: another version, no height,
// keys out of order, an opacity above 1, and one cut. The first write that fails ends the chain.
bool Cutscene2DRecords() {
    CutsceneSceneRecord intro;
    intro.name = "intro";
    intro.end = 4.0f;
    CutsceneImageRecord fading;
    fading.name = "fading";
    fading.spriteId = 101;
    // Each key is a time and then its values: the image fades in during the first second, stays,
    // and is gone at 4, when the scene ends.
    fading.opacity = {{0, 0}, {1, 1}, {3, 1}, {4, 0}};
    fading.rotation = {{0, 0}, {4, 90}};
    fading.position = {{0, 100, 100}, {4, 900, 500}};
    fading.scale = {{0, 1, 1}, {2, 2, 0.5f}};
    intro.images = {fading, CutsceneImageRecord()};
    intro.audio = {{"voice", 31}};
    intro.subtitles = {{"line", 1, 0.5f, 3.5f}};
    CutsceneSceneRecord outro;
    outro.name = "outro";
    // Starts where the first scene ends, so there is neither a gap nor an overlap.
    outro.start = 4.0f;
    outro.end = 6.5f;
    CutsceneRecord full;
    full.subtitleSource = 3;
    full.scenes = {intro, outro};
    CutsceneRecord refused = full;
    refused.version = 2;
    CutsceneRecord flat = full;
    flat.height = 0;
    CutsceneRecord outOfOrder = full;
    // The key at 2 comes before the key at 1. Any search that relies on rising times has to have
    // this refused beforehand.
    outOfOrder.scenes[0].images[0].opacity = {{2, 1}, {1, 0}};
    CutsceneRecord tooOpaque = full;
    tooOpaque.scenes[0].images[0].opacity = {{0, 1.5f}};
    const Bytes fullBytes = EncodeCutscene2D(full);
    return Write("cutscene2d", "two_scenes", fullBytes) && Write("cutscene2d", "empty", EncodeCutscene2D({})) &&
           Write("cutscene2d", "version_2", EncodeCutscene2D(refused)) &&
           Write("cutscene2d", "no_height", EncodeCutscene2D(flat)) &&
           Write("cutscene2d", "keys_out_of_order", EncodeCutscene2D(outOfOrder)) &&
           Write("cutscene2d", "opacity_above_one", EncodeCutscene2D(tooOpaque)) &&
           Write("cutscene2d", "cut_short", Bytes(fullBytes.begin(), fullBytes.end() - 7));
}

// The toolkit's real kinds: combo fields for the typed-part target, and
// interfaces of real kinds (a layer over a rectangle, a combo field, a
// panel, a list, an input field) for the definition target. A block of the
// definition target holds at most 255 bytes, so the large parts come last.
bool UiRealKinds() {
    const auto typed = [](uint8_t version, uint8_t kind, const Bytes& part) {
        Bytes out{version, kind};
        out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // Labels and ids belong together by position. The version is passed on because older versions
    // have fewer fields, and the same number plus one must be given to typed.
    const auto combo = [](std::vector<std::string> labels, std::vector<int32_t> ids, uint16_t selection,
                          int32_t version) {
        UIComboFieldRecord r;
        r.entries.labels = std::move(labels);
        r.entries.ids = std::move(ids);
        r.selection = selection;
        r.visibleEntries = 3;
        r.entryHeight = 12;
        r.text.fontId = 900;
        Bytes out;
        AppendUIComboField(out, r, version);
        return out;
    };
    // The typed-part target's first byte is the version + 1, its second the kind (13: combo field).
    bool ok = Write("ui_visual_parts", "combo_sorted_selection",
                    typed(10, 13, combo({"beta", "Alpha", "alpha"}, {1, 2, 3}, 0, 9)));
    // Three labels and two ids, so the last label has no id.
    ok = Write("ui_visual_parts", "combo_count_mismatch", typed(10, 13, combo({"a", "b", "c"}, {1, 2}, 0, 9))) && ok;
    // Two entries have the positions 0 and 1, so a selection of 2 is the first that is too high.
    ok = Write("ui_visual_parts", "combo_selection_past_the_entries",
               typed(10, 13, combo({"a", "b"}, {5, 6}, 2, 9))) && ok;
    ok = Write("ui_visual_parts", "combo_version_2", typed(3, 13, combo({"x", "y"}, {0, 1}, 1, 2))) && ok;
    // The selected index is a position in the options, and the columns decide how they are laid
    // out. The seeds below have an index of 9 for one option, and no columns at all.
    const auto radio = [](std::vector<std::string> labels, std::vector<int32_t> values, uint8_t index, uint8_t columns) {
        UIRadioGroupRecord r;
        r.options.labels = std::move(labels);
        r.options.ids = std::move(values);
        r.selectedIndex = index;
        r.columns = columns;
        r.maxSelected = 2;
        Bytes out;
        AppendUIRadioGroup(out, r, 9);
        return out;
    };
    // Kind 14: a radio group.
    ok = Write("ui_visual_parts", "radio_sorted_values", typed(10, 14, radio({"b", "a", "c"}, {2, 1, 3}, 1, 2))) && ok;
    ok = Write("ui_visual_parts", "radio_index_past_the_options", typed(10, 14, radio({"a"}, {7}, 9, 3))) && ok;
    ok = Write("ui_visual_parts", "radio_no_columns", typed(10, 14, radio({"a"}, {7}, 0, 0))) && ok;
    // The scale divides the value for display, and the tick is the step between values. In the
    // seeds 50 is on a tick of 25, but 51 is not on a tick of 5.
    const auto slider = [](int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick,
                           std::vector<std::string> labels) {
        UISliderRecord r;
        r.min = min;
        r.max = max;
        r.value = value;
        r.scale = scale;
        r.tick = tick;
        r.labels = std::move(labels);
        Bytes out;
        AppendUISlider(out, r, 9);
        return out;
    };
    // Kind 15: a slider.
    ok = Write("ui_visual_parts", "slider_scaled_ticks", typed(10, 15, slider(0, 100, 50, 100, 25, {}))) && ok;
    // Three names for the values 0, 1 and 2, one for each step.
    ok = Write("ui_visual_parts", "slider_named_values", typed(10, 15, slider(0, 2, 1, 1, 1, {"a", "b", "c"}))) && ok;
    ok = Write("ui_visual_parts", "slider_off_the_tick", typed(10, 15, slider(0, 100, 51, 10, 5, {}))) && ok;
    // An entry shows a text or an icon, so one of the two lists is empty in the valid seeds, and
    // the ids follow the one that is used.
    const auto carousel = [](std::vector<std::string> labels, std::vector<int32_t> icons, std::vector<int32_t> ids,
                             uint16_t index) {
        UICarouselRecord r;
        r.labels = std::move(labels);
        r.icons = std::move(icons);
        r.ids = std::move(ids);
        r.selectedIndex = index;
        Bytes out;
        AppendUICarousel(out, r, 9);
        return out;
    };
    // Kind 17: a carousel; 18: a paged layer; 19: its header strip; 20: a paged carousel.
    ok = Write("ui_visual_parts", "carousel_text", typed(10, 17, carousel({"a", "b", "c"}, {}, {1, 2, 3}, 1))) && ok;
    ok = Write("ui_visual_parts", "carousel_icons", typed(10, 17, carousel({}, {500, 501}, {7, 8}, 0))) && ok;
    ok = Write("ui_visual_parts", "carousel_index_past_the_entries",
               typed(10, 17, carousel({"a", "b"}, {}, {1, 2}, 9))) && ok;
    ok = Write("ui_visual_parts", "carousel_count_mismatch", typed(10, 17, carousel({"a", "b"}, {}, {1}, 0))) && ok;
    const auto pagedLayer = [](uint8_t pages, uint8_t current, std::vector<std::string> labels,
                               std::vector<int32_t> icons) {
        UIPagedLayerRecord r;
        r.staticPages = pages;
        r.currentPage = current;
        r.labels = std::move(labels);
        r.icons = std::move(icons);
        Bytes out;
        AppendUIPagedLayer(out, r, 9);
        out.push_back(3);  // the dynamic page count the target asks for next
        return out;
    };
    ok = Write("ui_visual_parts", "paged_layer_labels", typed(10, 18, pagedLayer(3, 1, {"a", "b", "c"}, {}))) && ok;
    ok = Write("ui_visual_parts", "paged_layer_page_past_the_pages", typed(10, 18, pagedLayer(2, 7, {}, {5, 6}))) && ok;
    // Gives both labels and icons for the one page, where the other seeds have one kind.
    ok = Write("ui_visual_parts", "paged_layer_labels_and_icons",
               typed(10, 18, pagedLayer(1, 0, {"a"}, {5}))) && ok;
    {
        UIPagedLayerHeaderRecord r;
        r.linkedLayer = 4;
        r.text.fontId = 900;
        Bytes out;
        AppendUIPagedLayerHeader(out, r, 9);
        ok = Write("ui_visual_parts", "paged_layer_header", typed(10, 19, out)) && ok;
    }
    // Visibility and scale are floats. The seeds include 0 for each of them, as a scale of 0 would
    // leave nothing to divide by.
    const auto pagedCarousel = [](uint8_t pages, uint8_t current, float visibility, float scale) {
        UIPagedCarouselRecord r;
        r.staticPages = pages;
        r.currentPage = current;
        r.visibility = visibility;
        r.scale = scale;
        Bytes out;
        AppendUIPagedCarousel(out, r, 9);
        return out;
    };
    ok = Write("ui_visual_parts", "paged_carousel_strip", typed(10, 20, pagedCarousel(5, 2, 1.25f, 0.8f))) && ok;
    ok = Write("ui_visual_parts", "paged_carousel_single_page", typed(10, 20, pagedCarousel(3, 0, 0.0f, 1.0f))) && ok;
    ok = Write("ui_visual_parts", "paged_carousel_no_scale", typed(10, 20, pagedCarousel(3, 0, 1.0f, 0.0f))) && ok;

    // Wraps a typed part into a full component. The parent is a position in the framing, and
    // 0xFFFF stands for having none.
    const auto component = [](uint8_t type, uint16_t parent, const Bytes& part) {
        GameComponentRecord r;
        r.type = type;
        r.layer = parent;
        r.width = 120;
        r.height = 20;
        r.typed = part;
        return EncodeGameComponent(r);
    };
    const Bytes layer = component(19, 0xFFFF, {0, 0, 0, 0, 2, 2, 2, 2});
    const Bytes rectangle = component(1, 0, {0x20, 0x40, 0x60, 0xFF, 1, 0});
    const Bytes panel = component(20, 0, {0, 0, 0, 0, 1, 4});
    // The layer is number 0 and the parent of the other two. The combo goes last because only that
    // place has no limit of 255 bytes.
    ok = Write("game_component", "real_combo_under_a_layer",
               Framed(2, {layer, rectangle}, component(13, 0, combo({"Ash", "Beech", "Alder"}, {7, 8, 9}, 2, 9)))) &&
         ok;
    UIListRecord list;
    list.dropdownEntries = 3;
    list.entries.labels = {"one", "two", "three", "four"};
    list.entries.ids = {0, 1, 7, 3};
    list.selected = {2};
    Bytes listPart;
    AppendUIList(listPart, list, 9);
    // The list's parent is 1, the panel, whose own parent is the layer, so the tree is three
    // levels deep.
    ok = Write("game_component", "real_list_in_a_panel", Framed(2, {layer, panel}, component(10, 1, listPart))) && ok;
    // An input field: enabled, any character, visible, 12 long, a margin, no
    // arrow-key mode, opaque white, its sprite, text and scroll bar.
    Bytes input{1, 0, 0, 0, 12, 1, 1, 1, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    AppendUISprite(input, UISpriteRecord(), 9);
    AppendUIText(input, UITextRecord(), 9);
    AppendUIScrollBar(input, UIScrollBarRecord(), 9);
    ok = Write("game_component", "real_input_field_under_a_layer", Framed(1, {layer}, component(11, 0, input))) && ok;
    ok = Write("game_component", "real_carousel_under_a_layer",
               Framed(1, {layer}, component(15, 0, carousel({"North", "South"}, {}, {4, 9}, 1)))) &&
         ok;
    Bytes pages = pagedLayer(2, 1, {"Worn", "Pack"}, {});
    pages.pop_back();  // the target's extra byte is not part of a definition
    UIPagedLayerHeaderRecord tabs;
    // The tabs belong to the component at position 1, which is the paged layer in the framing
    // below. Changing the order there means changing this number.
    tabs.linkedLayer = 1;
    Bytes tabsPart;
    AppendUIPagedLayerHeader(tabsPart, tabs, 9);
    ok = Write("game_component", "real_paged_layer_and_its_header",
               Framed(2, {layer, component(22, 0, pages)}, component(14, 0, tabsPart))) &&
         ok;
    ok = Write("game_component", "real_paged_carousel_under_a_layer",
               Framed(1, {layer}, component(16, 0, pagedCarousel(3, 1, 1.25f, 0.8f)))) &&
         ok;
    return ok;
}

// Returns 2 for a wrong call, 1 if some seed is missing and 0 if all were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <corpus-folder>\n");
        return 2;
    }
    g_root = argv[1];
    // Has to stay first: it sets HOME to a folder of its own, and the store takes that folder once
    // for the whole process. Any seed function that touched the store earlier would settle it
    // elsewhere.
    const bool console = tvk::fuzz::WriteGameConsoleSeeds(g_root);
    // One chain, so the first function that returns false keeps the later ones from running. A
    // failure near the front therefore leaves many target folders without new seeds, and the
    // message below does not say which function it was.
    const bool ok = console && ClassicIndex() && ChunkTables() && DiskCacheChains() && Fonts() && Animation() && EngineAnimation() && EngineModels() &&
                    DownloadResponses() && ModelRenders() && ClassicModelUploads() && CaskPackFiles() && CaskNetReplies() &&
                    CaskWorkerDownloads() && CaskDiskBlobs() && ConfigRecords() &&
                    OverlayAndFloorRecords() && ClassicRecordTypes() && LocationAndObjectRecords() &&
                    ClanSettingsUpdates() && EngineDefaults() && QuickChat() && MapLocations() && MapLightsAndWater() && MapEnvironmentRecords() && MapGroundAndEnvironment() && TerrainDataRecords() && TerrainWindowInputs() && ShapeModelsAndNoiseGround() &&
                    EngineConfigRecords() && EngineAreaAchievementAndDbRecords() && SeqRecords() && CoordGridTexts() &&
                    InterfaceComponentsAndViews() && NpcUpdates() && ClientScripts() && DynamicComponentScripts() && ComponentCommandScripts() &&
                    EntityCommandScripts() &&
                    InputFieldEdits() &&
                    GameWorldLists() && ZoneAndRebuildMessages() && DbMapAndMarketRecords() &&
                    WorldEffectMessages() && PlayerUpdates() && SocialMessages() &&
                    VariableCameraMessages() && SoundEffects() && SoundMessages() && AnimFrameSets() && PackedVorbisSounds() &&
                    LocalLoaderFiles() && SoundContainers() && EngineFontMetricsRecords() && VectorFontData() &&
                    MarkedUpTextEmbeds() &&
                    OpGroupTexts() && ClassicTextureMaterials() && TextureDataProviderImages() && VfxAttachmentRecords() && VfxTemplates() &&
                    AnimationStateSystems() && GameFrame() && EngineFrameSets() && EngineAnimationResources() &&
                    GameConnectionReads() && LoadingScreenPngs() && BlankPicturesPastEveryBound() && SoundManagerResources() && ViewZoomScripts() &&
                    UiToolkitRecords() && EngineInterfaceComponentRecords() && Cutscene2DRecords() && UiRealKinds() && PlayerGroupMessages() && StringPools() &&
                    CameraSplines() && CameraUpdates();
    // These three are called outside the chain and so run even when it stopped early.
    const bool worldmap = tvk::fuzz::WriteWorldmapSeeds(g_root);
    const bool options = tvk::fuzz::WriteOptionsSeeds(g_root);
    const bool tweaks = tvk::fuzz::WriteTweakSettingsSeeds(g_root);
    if (!ok || !worldmap || !options || !tweaks) std::fprintf(stderr, "make_seeds: could not write every seed into %s\n", g_root.c_str());
    // The conditional binds last, so the whole chain of four results decides between 0 and 1.
    return ok && worldmap && options && tweaks ? 0 : 1;
}
