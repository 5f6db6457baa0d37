#pragma once
// Fixtures of the world-map tests: the config types the painter reads
// (underlays, overlays, locations, map elements with sprites) listed from
// archives our encoders write, the colour table, label fonts, and pieces of
// geography written through the writer side from raw map-square files.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/db_record_encoder.h"
#include "cachegen/floor_record_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "golden_image.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/map_zone_data.h"
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"
#include "quellmark/vd2lib/worldmap/map_text_label.h"
#include "quellmark/vd2lib/worldmap/rendered_map_square.h"

namespace tvk::quellmark::vd2lib::worldmap::test {

using cachegen::Bytes;

constexpr int kSpriteArchive = 8;

// Big-endian bytes written field by field.
struct Writer {
    Bytes b;
    Writer& p1(int v) { b.push_back(uint8_t(v)); return *this; }
    Writer& p2(int v) { return p1(v >> 8).p1(v); }
    Writer& p4(int64_t v) { return p2(int(v >> 16)).p2(int(v)); }
    Writer& raw(const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); return *this; }
};

// Loc opcode 68: the map-scene icon.
inline std::vector<uint8_t> MapScene(int icon) { return {68, uint8_t(icon >> 8), uint8_t(icon)}; }

// A solid sprite file of one colour.
inline Bytes SolidSprite(int width, int height, uint32_t colour) {
    return cachegen::EncodeSpriteFile(
        cachegen::SpriteFileFromPixels(std::vector<uint32_t>(size_t(width * height), colour), width, height));
}

// The config types of a test, listed for its life.
struct ConfigTypes {
    std::vector<cachegen::UnderlayRecord> underlays;
    std::vector<cachegen::OverlayRecord> overlays;
    std::vector<cachegen::LocRecord> locs;
    std::vector<cachegen::MapElementRecord> elements;
    std::vector<Bytes> sprites;  // map-element sprites by id

    void Install() {
        InitColourTableOnce();
        std::map<int, std::vector<Bytes>> groups;
        groups[configdecoder::FluType::CONFIG_GROUP] = configdecoder::test::EncodeAll(underlays, cachegen::EncodeUnderlay);
        groups[configdecoder::FloType::CONFIG_GROUP] = configdecoder::test::EncodeAll(overlays, cachegen::EncodeOverlay);
        groups[configdecoder::LocType::CONFIG_GROUP] = configdecoder::test::EncodeAll(locs, cachegen::EncodeLoc);
        groups[configdecoder::MapElementType::CONFIG_GROUP] =
            configdecoder::test::EncodeAll(elements, cachegen::EncodeMapElement);
        config = std::make_unique<configdecoder::test::ConfigArchive>(groups);
        ASSERT_TRUE(config->ok);
        std::vector<graphics::test::NamedGroup> spriteGroups;
        for (size_t i = 0; i < sprites.size(); ++i)
            spriteGroups.push_back({"s" + std::to_string(i), {{"", sprites[i]}}});
        if (spriteGroups.empty()) spriteGroups.push_back({"s0", {{"", SolidSprite(1, 1, 0xFF000001)}}});
        spriteArchive = std::make_unique<graphics::test::SpriteArchive>(kSpriteArchive, spriteGroups);
        ASSERT_TRUE(spriteArchive->ok);
        configdecoder::FluType::Init(config->archive);
        configdecoder::FloType::Init(config->archive);
        configdecoder::LocType::ResetCache();
        configdecoder::LocType::Init(config->archive, nullptr, false);
        configdecoder::MapElementType::ResetCache();
        configdecoder::MapElementType::Init(config->archive, spriteArchive->archive);
    }
    ~ConfigTypes() {
        configdecoder::LocType::ResetCache();
        configdecoder::LocType::Init(nullptr, nullptr, false);
        configdecoder::MapElementType::ResetCache();
        configdecoder::MapElementType::Init(nullptr, nullptr);
    }

    // Fixed tables: the colour table's exponent has a random part.
    static void InitColourTableOnce() {
        static bool done = false;
        if (done) return;
        dash3d::Pix3D::InitTables();
        math::g_Rand = math::Random(123456789, 31415821);
        dash3d::Pix3D::InitColourTable(0.8);
        done = true;
    }

    std::unique_ptr<configdecoder::test::ConfigArchive> config;
    std::unique_ptr<graphics::test::SpriteArchive> spriteArchive;
};

// A label font of each size; line height (baseline) 12.
inline MapFontMap LabelFonts() {
    MapFontMap fonts;
    for (int size = 0; size < 3; ++size) fonts[size] = jstring::test::MakeTestFont(true, 12);
    return fonts;
}

// The geography record of a piece written by the writer side from raw
// ground and location files.
inline Bytes WriteGeography(PackableArea& piece, const cachegen::GroundSquare& ground,
                            const std::vector<cachegen::MapLoc>& locs) {
    return cachegen::EncodeWorldmapGeography(piece, cachegen::EncodeGround(ground), cachegen::EncodeMapLocs(locs));
}

inline Bytes CompositeEntry(const PackableArea& piece) { return cachegen::EncodeWorldmapCompositeEntry(piece); }

// A 64 x 64 ground picture of one RGB colour.
inline Bytes GroundPng(uint32_t rgb) {
    cachegen::PngFixture png;
    png.width = png.height = 64;
    png.colourType = 2;
    for (int i = 0; i < 64 * 64; ++i) {
        png.samples.push_back(uint16_t(rgb >> 16 & 255));
        png.samples.push_back(uint16_t(rgb >> 8 & 255));
        png.samples.push_back(uint16_t(rgb & 255));
    }
    return cachegen::EncodePngFixture(png);
}

// A piece whose geography is written from raw files and then freed, so
// that it reads like a composite-map entry: group and file say where its
// record goes.
template <class Piece>
shared_ptr<Piece> WrittenPiece(Piece piece, int group, int file, const cachegen::GroundSquare& ground,
                               const std::vector<cachegen::MapLoc>& locs, std::vector<std::vector<Bytes>>& records) {
    auto out = tvk::make_shared<Piece>(std::move(piece));
    out->SetAreaGeographyPackID(group, file);
    const Bytes record = WriteGeography(*out, ground, locs);
    EXPECT_FALSE(record.empty());
    if (records.size() <= size_t(group)) records.resize(size_t(group) + 1);
    if (records[size_t(group)].size() <= size_t(file)) records[size_t(group)].resize(size_t(file) + 1);
    records[size_t(group)][size_t(file)] = record;
    out->ResetAreaGeography();
    return out;
}

// The geography archive (group g, file f: a record) and the ground archive
// (group g: its ground picture), served from memory.
struct GeographyArchives {
    GeographyArchives(const std::vector<std::vector<Bytes>>& records, const std::vector<Bytes>& grounds) {
        std::vector<graphics::test::NamedGroup> g;
        for (size_t i = 0; i < records.size(); ++i) {
            g.push_back({"g" + std::to_string(i), {}});
            for (size_t f = 0; f < records[i].size(); ++f)
                g.back().files.push_back({"f" + std::to_string(f), records[i][f].empty() ? Bytes{0} : records[i][f]});
        }
        std::vector<graphics::test::NamedGroup> p;
        for (size_t i = 0; i < grounds.size(); ++i) p.push_back({"p" + std::to_string(i), {{"", grounds[i]}}});
        geography = std::make_unique<graphics::test::SpriteArchive>(20, g);
        ground = std::make_unique<graphics::test::SpriteArchive>(21, p);
        EXPECT_TRUE(geography->ok);
        EXPECT_TRUE(ground->ok);
    }
    torvik3::Cask& Geography() { return *geography->archive; }
    torvik3::Cask& Ground() { return *ground->archive; }

    std::unique_ptr<graphics::test::SpriteArchive> geography;
    std::unique_ptr<graphics::test::SpriteArchive> ground;
};

// Map-scene sprites: n sprites of 2 x 2, each of one palette colour.
inline MapSceneSprites SceneSprites(int n, uint32_t colour) {
    auto sprites = tvk::make_shared<Array<graphics::Pix8>>(size_t(n));
    for (int i = 0; i < n; ++i) {
        graphics::Pix8 sprite(2, 2, 2);
        sprite.m_palette[1] = colour;
        for (size_t p = 0; p < 4; ++p) sprite.m_pixels[p] = 1;
        (*sprites)[size_t(i)] = std::move(sprite);
    }
    return sprites;
}

inline std::string GoldenPath(const std::string& name) { return std::string(TVK_GOLDEN_DIR) + "/" + name; }

// "" when the sprite's pixels equal the golden picture.
inline std::string CompareWithGoldenImage(const graphics::Pix32& image, const std::string& name) {
    return tvk::test::CompareWithGolden(image.m_pixels.data(), image.m_width, image.m_height, GoldenPath(name));
}

}  // namespace tvk::quellmark::vd2lib::worldmap::test
