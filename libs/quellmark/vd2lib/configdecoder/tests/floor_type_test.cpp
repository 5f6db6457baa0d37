/*
 * Checks the loading of floor underlays (FluType) and overlays (FloType), including the conversion
 * of their RGB colours to hue, saturation and lightness. Records are encoded into an in-memory
 * config archive by FloorStore, and Load then decodes both groups into static lists that List
 * indexes by id. Because the lists and the default water id are static, they are shared by all
 * stores, and each Load replaces what the last one left. Tests that count log messages create the
 * LogCapture before Load, since that is where decoding happens.
 */
#include <gtest/gtest.h>

#include "cachegen/floor_record_encoder.h"
#include "config_archive.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::OverlayRecord;
using cachegen::UnderlayRecord;

// Underlays in config group 1, overlays in group 4.
struct FloorStore {
    FloorStore(const std::vector<UnderlayRecord>& underlays, const std::vector<OverlayRecord>& overlays)
        : config({{FluType::CONFIG_GROUP, test::EncodeAll(underlays, cachegen::EncodeUnderlay)},
                  {FloType::CONFIG_GROUP, test::EncodeAll(overlays, cachegen::EncodeOverlay)}}) {}
    // Init with null empties the static lists, so nothing from this store is left for the next
    // test, and it runs before config is destroyed.
    ~FloorStore() {
        FloType::Init(nullptr);
        FluType::Init(nullptr);
    }
    // In the client's order: overlays first.
    void Load() {
        FloType::Init(config.archive);
        FluType::Init(config.archive);
    }
    test::ConfigArchive config;
};

// Expected results for one RGB value, loaded both as an overlay and as an underlay.
struct Colour {
    uint32_t rgb;
    int hue, saturation, lightness;  // overlay
    int chroma, weightedHue;         // underlay (same saturation and lightness)
};
// Worked through for 0x204060, with channels 32, 64 and 96: lightness is (32 + 96) / 2 = 64,
// saturation is 64 / 128 of 256 = 128, and hue is 3.5 / 6 of 256 = 149 after truncation. The
// weighted hue takes the same fraction of the chroma: 3.5 / 6 of 64 = 37. Hues may be negative:
// they are not wrapped into 0 to 255.
const Colour kColours[] = {
    {0xFF0000, 0, 255, 127, 255, 0},      // saturation 256 clamped
    {0xFF00FF, -42, 255, 127, 255, -42},  // red wins the tie with blue
    {0x00FF00, 85, 255, 127, 255, 85},   {0x0000FF, 170, 255, 127, 255, 170},
    {0x808080, 0, 0, 128, 1, 0},  // grey: no chroma, weight 1
    {0xFFFFFF, 0, 0, 255, 1, 0},         {0x000000, 0, 0, 0, 1, 0},
    {0xFF8080, 0, 252, 191, 127, 0},  // lightness above one half
    {0x204060, 149, 128, 64, 64, 37},
};

TEST(FloorTypes, ColoursConvertOnceAtLoad) {
    std::vector<UnderlayRecord> underlays;
    std::vector<OverlayRecord> overlays;
    // Each colour goes into both lists at the same position, so index i below names the same
    // colour in kColours, FloType and FluType.
    for (const Colour& c : kColours) {
        underlays.push_back({c.rgb, {}, true});
        OverlayRecord o;
        o.rgb = c.rgb;
        overlays.push_back(o);
    }
    FloorStore store(underlays, overlays);
    ASSERT_TRUE(store.config.ok);
    store.Load();
    for (size_t i = 0; i < std::size(kColours); ++i) {
        const Colour& c = kColours[i];
        const FloType* flo = FloType::List(int(i));
        const FluType* flu = FluType::List(int(i));
        // List gives null for an id outside the list, so both pointers are checked before use.
        ASSERT_TRUE(flo && flu);
        EXPECT_EQ(flo->m_rgb, int32_t(c.rgb));
        EXPECT_EQ(flo->m_hue, c.hue) << std::hex << c.rgb;
        EXPECT_EQ(flo->m_saturation, c.saturation) << std::hex << c.rgb;
        EXPECT_EQ(flo->m_lightness, c.lightness) << std::hex << c.rgb;
        EXPECT_EQ(flu->m_saturation, c.saturation) << std::hex << c.rgb;
        EXPECT_EQ(flu->m_lightness, c.lightness) << std::hex << c.rgb;
        EXPECT_EQ(flu->m_chroma, c.chroma) << std::hex << c.rgb;
        EXPECT_EQ(flu->m_weightedHue, c.weightedHue) << std::hex << c.rgb;
    }
}

TEST(FloorTypes, OverlayFieldsAndTheDefaultWater) {
    // There are 43 records so that ids 41 and 42 exist. Those not changed below keep the encoder's
    // defaults, and id 0 serves as the plain case.
    std::vector<OverlayRecord> overlays(43);
    overlays[1].texture = 200;
    overlays[1].noOcclude = true;
    overlays[1].secondaryRgb = 0x00FF00;
    // This colour is converted too. The secondary green has hue 85, so m_hue would end as 85
    // instead of -42 if the secondary conversion were the last to write it.
    overlays[1].rgb = FloType::RGB_NOT_DRAWN;
    overlays[41].defaultWater = true;
    // Each of 3, 4 and 6 is logged and skipped alone. Then 1 is read as the colour opcode and
    // takes the three 0x80 bytes, giving 0x808080.
    overlays[42].raw = {3, 4, 6, 1, 0x80, 0x80, 0x80};  // not overlay opcodes: one byte each
    FloorStore store({UnderlayRecord{}}, overlays);
    tvk::test::LogCapture log;
    store.Load();
    EXPECT_EQ(FloType::m_defaultWater, 41);

    const FloType* plain = FloType::List(0);
    EXPECT_EQ(plain->m_texture, -1);
    EXPECT_TRUE(plain->m_occlude);
    EXPECT_EQ(plain->m_secondaryRgb, -1);
    EXPECT_EQ(plain->m_secondaryLightness, 0);

    const FloType* o = FloType::List(1);
    EXPECT_EQ(o->m_texture, 200);
    EXPECT_FALSE(o->m_occlude);
    EXPECT_EQ(o->m_secondaryHue, 85);
    EXPECT_EQ(o->m_secondarySaturation, 255);
    EXPECT_EQ(o->m_secondaryLightness, 127);
    EXPECT_EQ(o->m_hue, -42);  // the primary colour is converted last

    EXPECT_EQ(FloType::List(42)->m_rgb, 0x808080);
    for (const char* code : {"3", "4", "6"})
        EXPECT_EQ(log.Count(std::string("Error unrecognised .floor config code: ") + code), 1u) << code;

    // A reload without the mark starts the default water again from 0.
    FloorStore none({UnderlayRecord{}}, {OverlayRecord{}});
    // The first store is still in scope, but this Load takes over the shared lists, and the 41
    // found earlier must not survive it.
    none.Load();
    EXPECT_EQ(FloType::m_defaultWater, 0);
}

TEST(FloorTypes, ListBoundsAndFilesWithoutEnd) {
    UnderlayRecord open;
    open.rgb = 0xFF0000;
    open.end = false;
    UnderlayRecord unknown;
    // Opcode 2 is skipped as a single byte, so the following 1 reads 0x00FF00 as the colour.
    unknown.raw = {2, 1, 0x00, 0xFF, 0x00};
    OverlayRecord openOverlay;
    openOverlay.texture = 3;
    openOverlay.end = false;
    FloorStore store({open, unknown}, {openOverlay});
    tvk::test::LogCapture log;
    store.Load();
    ASSERT_EQ(FluType::m_list.size(), 2u);
    EXPECT_EQ(FluType::List(0)->m_rgb, 0xFF0000);
    EXPECT_EQ(FluType::List(0)->m_chroma, 255);
    EXPECT_EQ(FluType::List(1)->m_rgb, 0x00FF00);
    EXPECT_EQ(log.Count("Error unrecognised .floor config code: 2"), 1u);
    EXPECT_EQ(log.Count("Packet:"), 0u);  // the end of the bytes is a plain end
    EXPECT_EQ(FloType::List(0)->m_texture, 3);
    // The list holds two underlays, so 2 is the first id past the end. Ids below zero and far
    // above the range also give null.
    for (int id : {-1, 2, 1 << 30}) EXPECT_EQ(FluType::List(id), nullptr) << id;
    for (int id : {-1, 1}) EXPECT_EQ(FloType::List(id), nullptr) << id;
}

TEST(FloorTypes, MissingFilesAreConvertedDefaults) {
    UnderlayRecord red;
    red.rgb = 0xFF0000;
    FloorStore store({red, red}, {OverlayRecord{}});
    // The group's data is removed before Load, yet the list still gets an entry for both ids. The
    // entries hold default black, not the red that was encoded.
    store.config.Forget(test::kConfigArchive, FluType::CONFIG_GROUP);
    store.Load();
    ASSERT_EQ(FluType::m_list.size(), 2u);
    for (int id = 0; id < 2; ++id) {
        const FluType* flu = FluType::List(id);
        EXPECT_EQ(flu->m_rgb, 0);
        EXPECT_EQ(flu->m_saturation, 0);
        EXPECT_EQ(flu->m_lightness, 0);
        // Black has no chroma, but the stored value is 1, as in the grey, white and black rows of
        // kColours.
        EXPECT_EQ(flu->m_chroma, 1);
        EXPECT_EQ(flu->m_weightedHue, 0);
    }
    // No group at all: empty lists.
    FloType::Init(nullptr);
    EXPECT_TRUE(FloType::m_list.empty());
    EXPECT_EQ(FloType::List(0), nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
