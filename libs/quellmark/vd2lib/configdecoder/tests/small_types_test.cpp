/*
 * Encodes small config records with chosen values, decodes them again and compares the fields,
 * including what is left at its default. The edge cases are unsigned values at the top of their
 * range, an unknown opcode, characters outside ASCII and a record that ends too early.
 */
#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/inv_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using test::DecodedRecord;

TEST(SpotType, FieldsOfTheirOpcodes) {
    cachegen::SpotRecord r;
    r.model = 400;
    // Read back as 65535: the top value is kept as an unsigned number and not turned into -1.
    r.anim = 0xFFFF;
    r.resizeV = 64;
    r.angle = 270;
    r.ambient = 200;
    r.contrast = 250;  // unsigned bytes
    r.recolour = {{5, 6}};
    r.raw = {3};  // 3 is not an opcode of the type
    tvk::test::LogCapture log;
    const SpotType spot = DecodedRecord<SpotType>(cachegen::EncodeSpot(r));
    EXPECT_EQ(log.Count("Error unrecognised .spotanim config code: 3"), 1u);
    EXPECT_EQ(spot.m_model, 400);
    EXPECT_EQ(spot.m_anim, 65535);
    // The record sets no horizontal size, so this is the default, 128, which stands for full
    // scale.
    EXPECT_EQ(spot.m_resizeH, 128);
    EXPECT_EQ(spot.m_resizeV, 64);
    EXPECT_EQ(spot.m_angle, 270);
    EXPECT_EQ(spot.m_ambient, 200);
    EXPECT_EQ(spot.m_contrast, 250);
    ASSERT_EQ(spot.m_recolSource.size(), 1u);
    EXPECT_EQ(spot.m_recolDest[0], 6);
}

TEST(ParamType, TypeCharacterAndDefaults) {
    struct Case {
        uint8_t type;
        bool isString;
    };
    // 0x73 is 's' and 0x69 is 'i'; of the two, only 's' marks a string parameter.
    for (const Case& c : {Case{0x73, true}, Case{0x69, false}}) {
        cachegen::ParamRecord r;
        r.type = c.type;
        EXPECT_EQ(DecodedRecord<ParamType>(cachegen::EncodeParam(r)).IsStringType(), c.isString) << int(c.type);
    }
    cachegen::ParamRecord r;
    // Zero is no character of the code page: it is logged and the type stays 0, while the other
    // fields still decode.
    r.type = 0;
    r.defaultNumber = -40;
    // Strings are stored in cp1252 and decoded to UTF-8, so the single byte 0x80 comes back as the
    // three bytes E2 82 AC.
    r.defaultString = "\x80uro";
    r.noAutoDisable = true;
    tvk::test::LogCapture log;
    const ParamType param = DecodedRecord<ParamType>(cachegen::EncodeParam(r));
    EXPECT_EQ(log.Count("Non-cp1252 character 0 provided"), 1u);
    EXPECT_EQ(param.m_type, 0);
    EXPECT_EQ(param.m_defaultNumber, -40);
    EXPECT_EQ(param.m_defaultString, "\xE2\x82\xAC" "uro");
    EXPECT_FALSE(param.m_autoDisable);
    cachegen::ParamRecord high;
    high.type = 0x80;  // the euro sign of the code page
    EXPECT_EQ(DecodedRecord<ParamType>(cachegen::EncodeParam(high)).m_type, u'\u20AC');
}

TEST(StructType, OnlyAParameterMap) {
    const StructType s = DecodedRecord<StructType>(cachegen::EncodeStruct({{1, int32_t(9)}, {2, std::string("two")}}));
    // The type of the fallback argument selects the integer or the string form; the fallback
    // itself is returned when the key is absent, as for key 3 below.
    EXPECT_EQ(s.GetParam(1, 0), 9);
    EXPECT_EQ(s.GetParam(2, std::string()), "two");
    EXPECT_EQ(s.GetParam(3, 7), 7);
    // A map cut inside its second entry keeps the first.
    std::vector<uint8_t> bytes = cachegen::EncodeStruct({{1, int32_t(9)}, {2, int32_t(4)}});
    // The second entry can no longer be read in full and is dropped whole, so no key appears with
    // a partial value.
    bytes.resize(bytes.size() - 3);
    const StructType cut = DecodedRecord<StructType>(bytes);
    EXPECT_EQ(cut.m_params.size(), 1u);
    EXPECT_EQ(DecodedRecord<InvType>(cachegen::EncodeInv(uint16_t(28))).m_size, 28);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
