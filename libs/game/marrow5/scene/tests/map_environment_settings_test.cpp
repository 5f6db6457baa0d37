// A map square's environment record: decoding over our encoder's bytes,
// equality and hash (volumetrics left out), and the server's override laid
// over it.
#include "game/marrow5/scene/map_environment_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "cachegen/environment_override_encoder.h"
#include "cachegen/environment_record_encoder.h"
#include "game/marrow5/types/skybox_type.h"

namespace tvk::game {
namespace {

using cachegen::EnvironmentRecord;
using Vec3 = math::Vector3T<float>;
constexpr uint64_t Bit(int b) { return uint64_t(1) << b; }

// Encodes a record and decodes it again. The position check holds the decoder to the encoder's
// exact length, so a field read by one side alone fails in every test that comes through here.
MapEnvironmentSettings Decode(const EnvironmentRecord& record, bool* ok = nullptr) {
    const std::vector<uint8_t> bytes = cachegen::EncodeEnvironmentRecord(record);
    Packet packet(bytes.data(), bytes.size());
    MapEnvironmentSettings settings(packet);
    EXPECT_EQ(packet.GetPos(), packet.GetSize());
    if (ok) *ok = packet.Ok();
    return settings;
}

// The check is EXPECT, not ASSERT, because gtest's fatal assertions return without a value and so
// cannot be used in a function that returns one.
EnvironmentOverride Override(const cachegen::EnvironmentOverrideWriter& writer) {
    const std::vector<uint8_t> bytes = writer.Finish(250);
    Packet packet(bytes.data(), bytes.size());
    EnvironmentOverride o;
    EXPECT_TRUE(o.Decode(packet));
    return o;
}

TEST(MapEnvironmentSettings, ARecordDecodesGroupByGroup) {
    EnvironmentRecord r;
    r.sunColour = 0xAA112233;  // the top byte is dropped
    r.sunPosition = {10, 20, 30};
    r.ambient = 512;
    r.contrast = 128;
    r.fogColour = 0x445566;
    r.fogDepth = 40;
    r.fogMaxDistance = 9000.0f;
    r.scatteringTint = {0.1f, 0.2f, 0.3f};
    r.inscattering = {0.7f, 0.8f, 0.9f};
    r.volumetric[7] = 12.0f;
    r.volumetricLitColour = 0xFF0000;
    r.toneMapOperator = 2;
    r.toneMap = {0.1f, 2.0f, 0.7f, 4.0f, 0.25f};
    // Two triples of whitepoint, coefficient and brightpass threshold. The second sets its
    // coefficient alone, so 0.7 replaces 0.6 while 0.8 and 1.3 stay.
    r.bloom = {0.8f, 0.6f, 1.3f, 0.0f, 0.7f, 0.0f};
    r.skyBoxID = 12;
    r.environmentMaterialID = 33;
    r.reflectionFlag = 1;
    r.colourRemapIDs = {5, 7};
    r.colourRemapWeightings = {0.5f, 0.25f};
    r.overbright = 0.75f;
    r.lightProbeOffset = {1.0f, 2.0f, 3.0f};
    bool ok = false;
    const MapEnvironmentSettings s = Decode(r, &ok);
    ASSERT_TRUE(ok);

    const EnvLightingSettings& l = s.GetLightingSettings();
    // The colour moves up by eight bits and gets a full alpha: 0xAA112233 loses its 0xAA and
    // becomes 0x112233FF.
    EXPECT_EQ(l.sunRGBA, 0x112233FFu);
    // Only y changes sign when a record is decoded; an override negates all three axes.
    EXPECT_EQ(l.sunPosition, Vec3(10, -20, 30));
    // Ambient and contrast are stored in 256ths: 512 gives 2.0 and 128 gives 0.5.
    EXPECT_FLOAT_EQ(l.ambientLight, 2.0f);
    EXPECT_FLOAT_EQ(l.contrast, 0.5f);
    EXPECT_EQ(s.GetFogSettings().fogRGBA, 0x445566FFu);
    EXPECT_EQ(s.GetFogSettings().fogDepth, 40);
    EXPECT_EQ(s.GetFogSettings().fogMaxDistance, 9000.0f);
    EXPECT_EQ(s.GetScatteringSettings().params.scatteringTint, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(s.GetScatteringSettings().params.inscatteringAmount, Vec3(0.7f, 0.8f, 0.9f));
    EXPECT_EQ(s.GetVolumetricSettings().floats[7], 12.0f);
    EXPECT_EQ(s.GetVolumetricSettings().litColour, Vec3(1.0f, 0.0f, 0.0f));
    const EnvToneMapSettings& t = s.GetToneMapSettings();
    EXPECT_EQ(t.op, postprocess::FILMIC_HEJL_DAWSON);
    EXPECT_EQ(t.params.m_minBlackLum.GetTarget(), 0.1f);
    EXPECT_EQ(t.params.m_exposureKey.GetTarget(), 0.7f);
    EXPECT_EQ(t.params.m_minAutoExposure.GetTarget(), 0.0f);  // not in the record
    EXPECT_EQ(t.params.m_maxAutoExposure.GetTarget(), 4.0f);
    // Decoded values are in force at once, with no transition running even at time 0.
    EXPECT_FALSE(t.params.m_maxAutoExposure.IsTransitioning(0));
    // The second triple's non-zero coefficient wins; zeros keep the first.
    EXPECT_EQ(s.GetBloomSettings().whitepoint, 0.8f);
    EXPECT_EQ(s.GetBloomSettings().bloomCoefficient, 0.7f);
    EXPECT_EQ(s.GetBloomSettings().brightpassThreshold, 1.3f);
    EXPECT_EQ(s.GetSkySettings().skyBoxID, 12);
    EXPECT_EQ(s.GetReflectionSettings().environmentMaterialID, 33);
    EXPECT_TRUE(s.GetReflectionSettings().flag);
    const EnvColourGradingSettings& g = s.GetColourGradingSettings();
    // A record carries two remaps, so the third slot stays at -1 with weight 0 until an override
    // fills it.
    EXPECT_EQ(g.remapIDs, (std::array<int32_t, 3>{5, 7, -1}));
    EXPECT_EQ(g.weightings, (std::array<float, 3>{0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(s.GetLightProbeSettings().overbright, 0.75f);
    EXPECT_EQ(s.GetLightProbeSettings().posOffset, Vec3(1, 2, 3));
}

TEST(MapEnvironmentSettings, DisabledFogAndScatteringReachNothing) {
    EnvironmentRecord r;
    r.fogEnabled = 0;
    r.fogDepth = 99;
    r.fogMaxDistance = 5.0f;
    r.scatteringEnabled = 0;
    const MapEnvironmentSettings s = Decode(r);
    EXPECT_FALSE(s.GetFogSettings().enabled);
    // The record does carry 99 and 5.0, but with fog off they are replaced by no depth and the
    // largest float, so code that reads the distance without looking at the switch still gets a
    // usable number.
    EXPECT_EQ(s.GetFogSettings().fogDepth, 0);
    EXPECT_EQ(s.GetFogSettings().fogMaxDistance, 3.4028235e38f);
    EXPECT_EQ(s.GetFogSettings().fogMaxDistance, std::numeric_limits<float>::max());
    // Turning scattering off zeroes the strength in parameters.x and both amounts, while the
    // distance-like parameters.y and the tint keep what the record says.
    const EnvScatteringParams& p = s.GetScatteringSettings().params;
    EXPECT_EQ(p.parameters.x, 0.0f);
    EXPECT_EQ(p.parameters.y, 17500.0f);
    EXPECT_EQ(p.outscatteringAmount, Vec3(0, 0, 0));
    EXPECT_EQ(p.inscatteringAmount, Vec3(0, 0, 0));
    EXPECT_EQ(p.scatteringTint, Vec3(0.6f, 0.6f, 0.6f));
}

TEST(MapEnvironmentSettings, ACutRecordIsReported) {
    const std::vector<uint8_t> whole = cachegen::EncodeEnvironmentRecord({});
    // Tries every shorter length, the empty packet included. The constructor has to run to its end
    // each time and leave the failure in the packet, so a caller must ask Ok before using the
    // settings.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Packet packet(whole.data(), cut);
        MapEnvironmentSettings s(packet);
        EXPECT_FALSE(packet.Ok()) << cut;
    }
}

TEST(MapEnvironmentSettings, EveryGroupButVolumetricsCountsInEqualityAndHash) {
    const MapEnvironmentSettings base = Decode({});
    struct Case {
        const char* name;
        std::function<void(EnvironmentRecord&)> change;
        bool counts;
    };
    // Each row changes one field of the default record. The two volumetric rows are the
    // exceptions: settings that differ only there count as equal, so equality cannot be used to
    // detect a volumetric change.
    const Case cases[] = {
        {"volumetric float", [](EnvironmentRecord& r) { r.volumetric[0] = 0.5f; }, false},
        {"volumetric colour", [](EnvironmentRecord& r) { r.volumetricUnlitColour = 0x102030; }, false},
        {"sun colour", [](EnvironmentRecord& r) { r.sunColour = 0xFFFFFE; }, true},
        {"third factor", [](EnvironmentRecord& r) { r.thirdFactor = 1; }, true},
        {"fog angle offset", [](EnvironmentRecord& r) { r.fogAngleOffset = 1.0f; }, true},
        {"scattering tint", [](EnvironmentRecord& r) { r.scatteringTint[2] = 0.0f; }, true},
        {"tone map operator", [](EnvironmentRecord& r) { r.toneMapOperator = 1; }, true},
        {"exposure speed", [](EnvironmentRecord& r) { r.toneMap[4] = 1.0f; }, true},
        {"bloom", [](EnvironmentRecord& r) { r.bloom[5] = 2.0f; }, true},
        {"sky box", [](EnvironmentRecord& r) { r.skyBoxID = 4; }, true},
        {"reflection flag", [](EnvironmentRecord& r) { r.reflectionFlag = 1; }, true},
        {"colour remap", [](EnvironmentRecord& r) { r.colourRemapWeightings[1] = 0.1f; }, true},
        {"light probe offset", [](EnvironmentRecord& r) { r.lightProbeOffset[1] = 4.0f; }, true},
    };
    for (const Case& c : cases) {
        EnvironmentRecord r;
        c.change(r);
        const MapEnvironmentSettings changed = Decode(r);
        EXPECT_EQ(changed == base, !c.counts) << c.name;
        // A hash may in general collide for unequal settings; these fixed values do not, which
        // shows that the changed field takes part in it.
        EXPECT_EQ(changed.hash() == base.hash(), !c.counts) << c.name;
    }
    // Equal floats hash equal, whatever the sign of a zero.
    EnvironmentRecord negativeZero;
    // The two zeros compare equal but differ in their bits, so hashing the raw bits would give
    // equal settings different hashes and break lookups in a hash table.
    negativeZero.fogAngleOffset = -0.0f;
    EXPECT_TRUE(Decode(negativeZero) == base);
    EXPECT_EQ(Decode(negativeZero).hash(), base.hash());
}

TEST(MapEnvironmentSettings, TheSkyComparesItsTypeObjectAndDefaultsKeepIt) {
    MapEnvironmentSettings a = Decode({});
    MapEnvironmentSettings b = a;
    const shared_ptr<SkyBoxType> type = make_shared<SkyBoxType>(nullptr, 3);
    a.GetSkySettings().SetSkyBox(type);
    // Both still have the same identifier; the type object held by one of them is enough to make
    // them unequal. Equal hashes for unequal settings are allowed, the reverse would not be.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.hash(), b.hash());  // the identifier alone is hashed
    b.GetSkySettings().SetSkyBox(type);
    EXPECT_EQ(a, b);

    a.GetSkySettings().SetSkyBoxID(8);
    a.GetFogSettings().fogDepth = 77;
    // Set again after the identifier, because SetSkyBoxID with a new identifier drops the type
    // object, as the end of this test shows.
    a.GetSkySettings().SetSkyBox(type);
    a.SetToDefaults();
    EXPECT_EQ(a.GetSkySettings().skyBoxID, -1);
    // The reset clears the identifier but keeps the object, so afterwards the two no longer belong
    // together until one of them is set again.
    EXPECT_EQ(a.GetSkySettings().skyBox.get(), type.get());
    EXPECT_EQ(a.GetFogSettings().fogDepth, 0);
    a.GetSkySettings().SetSkyBoxID(9);
    EXPECT_EQ(a.GetSkySettings().skyBox, nullptr);
}

TEST(MapEnvironmentSettings, AnEmptyOverrideChangesNothing) {
    MapEnvironmentSettings s = Decode({});
    const MapEnvironmentSettings before = s;
    s.ApplyOverride(Override(cachegen::EnvironmentOverrideWriter(0)));
    EXPECT_EQ(s, before);
    // Compared on its own, since the equality above leaves volumetrics out and would miss a change
    // to them.
    EXPECT_EQ(s.GetVolumetricSettings().floats, before.GetVolumetricSettings().floats);
}

TEST(MapEnvironmentSettings, AnOverrideWritesExactlyWhatItSets) {
    // Values are appended in the order of the calls below, so the calls must follow the decoder's
    // reading order and not the bit numbers: 45 comes straight after 5.
    cachegen::EnvironmentOverrideWriter w(Bit(4) | Bit(5) | Bit(7) | Bit(13) | Bit(16) | Bit(19) | Bit(21) | Bit(24) |
                                          Bit(42) | Bit(45) | Bit(47));
    w.Float(1).Float(2).Float(3);   // 4: sun position, negated
    w.Float(0.4f);                  // 5: shadow strength
    w.Float(1.7f);                  // 45: specular horizon occlusion, read after 5
    w.U16(123);                     // 7: fog depth
    w.Float(0.95f);                 // 13: brightpass threshold
    w.U16(6).U16(0).U16(0).U16(0).U16(0);  // 16: sky box, eight bytes skipped
    w.U16(21).Float(0.6f);          // 19: colour remap slot 2
    w.U32(4);                       // 21: tone map operator
    w.Float(0.9f);                  // 24: exposure key
    w.Float(55.0f);                 // 42: eighth volumetric float
    w.Float(0.125f);                // 47: overbright
    const EnvironmentOverride o = Override(w);

    MapEnvironmentSettings s = Decode({});
    // A type object is put in place so that the override's new identifier can be seen to drop it.
    s.GetSkySettings().SetSkyBox(make_shared<SkyBoxType>(nullptr, 2));
    // A tone-map value mid-transition is held at the override at once.
    s.GetToneMapSettings().params.m_exposureKey.SetValue(2.0f, 1000, 100);
    // Copied after the preparations, so that differences from it are the override's doing.
    const MapEnvironmentSettings before = s;
    s.ApplyOverride(o);

    EXPECT_EQ(s.GetLightingSettings().sunPosition, Vec3(-1, -2, -3));
    EXPECT_EQ(s.GetLightingSettings().sunlightShadowStrength, 0.4f);
    EXPECT_EQ(s.GetLightingSettings().specularHorzOcclusionScale, 1.7f);
    EXPECT_EQ(s.GetLightingSettings().envMapIrradianceScale, before.GetLightingSettings().envMapIrradianceScale);
    EXPECT_EQ(s.GetLightingSettings().sunRGBA, before.GetLightingSettings().sunRGBA);
    EXPECT_EQ(s.GetFogSettings().fogDepth, 123);
    EXPECT_EQ(s.GetFogSettings().fogRGBA, before.GetFogSettings().fogRGBA);
    EXPECT_EQ(s.GetBloomSettings().brightpassThreshold, 0.95f);
    EXPECT_EQ(s.GetSkySettings().skyBoxID, 6);
    EXPECT_EQ(s.GetSkySettings().skyBox, nullptr);
    // The sky box's skipped bytes were zeros; had they been taken for a material, this would be 0
    // and not -1.
    EXPECT_EQ(s.GetReflectionSettings().environmentMaterialID, -1);
    EXPECT_EQ(s.GetColourGradingSettings().remapIDs, (std::array<int32_t, 3>{-1, -1, 21}));
    EXPECT_EQ(s.GetColourGradingSettings().weightings[2], 0.6f);
    EXPECT_EQ(s.GetToneMapSettings().op, postprocess::FILMIC_HABLE);
    const math::Transitionable<float>& key = s.GetToneMapSettings().params.m_exposureKey;
    EXPECT_FALSE(key.IsTransitioning(500));
    // Time 500 lies inside the span the earlier transition was given, so a leftover transition
    // would show a value between the old and the new.
    EXPECT_EQ(key.GetValue(500), 0.9f);
    EXPECT_EQ(s.GetVolumetricSettings().floats[7], 55.0f);
    // The neighbour of the one float that was sent keeps the record's default.
    EXPECT_EQ(s.GetVolumetricSettings().floats[6], 0.8f);
    EXPECT_EQ(s.GetLightProbeSettings().overbright, 0.125f);
}

TEST(MapEnvironmentSettings, AnOverrideThatDisablesScatteringZeroesWhatItSets) {
    // The base record has scattering on, and bit 27 turns it off in the same message that sends
    // new parameters and amounts.
    cachegen::EnvironmentOverrideWriter w(Bit(27) | Bit(28) | Bit(29) | Bit(33) | Bit(34));
    w.U32(0).Float(0.5f).Float(900.0f);
    w.Float(1).Float(1).Float(1);
    w.Float(2).Float(2).Float(2);
    MapEnvironmentSettings s = Decode({});
    s.ApplyOverride(Override(w));
    const EnvScatteringSettings& sc = s.GetScatteringSettings();
    EXPECT_FALSE(sc.enabled);
    // The 0.5 that was sent is discarded along with the amounts of 1 and 2, but the 900 is kept:
    // the same rule as for a record with scattering off.
    EXPECT_EQ(sc.params.parameters.x, 0.0f);
    EXPECT_EQ(sc.params.parameters.y, 900.0f);
    EXPECT_EQ(sc.params.outscatteringAmount, Vec3(0, 0, 0));
    EXPECT_EQ(sc.params.inscatteringAmount, Vec3(0, 0, 0));
}

}  // namespace
}  // namespace tvk::game
