// The material manager over a materials archive in a local pack file made by
// our own encoder: nothing until the archive is ready, then every valid
// record a material and the rest the default; what a legacy record's
// alpha-usage code does to its alpha mode; the placeholders.
#include "graphics/marrow7/materials/material_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "cachegen/material_record_encoder.h"
#include "graphics/marrow7/materials/tests/local_packs.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;

// Start writes the given groups into archive 26, opens a provider and hands the record source to
// the manager, which loads nothing yet. Tick then alternates the manager's logic with provider
// service until the materials are ready or its rounds run out. The tests compare the state before
// and after, mostly by the address of the returned material, since a missing id yields the one
// default object.
constexpr uint32_t kMaterialsArchive = 26;

// Alpha mode 2 and blend mode 4 come out as ALPHA_BLENDED and ADDITIVE. Records made here differ
// only in the alpha-usage code, so any difference between the loaded materials comes from it.
cachegen::OlderMaterialRecord Blended(int8_t alphaUsage) {
    cachegen::OlderMaterialRecord record;
    record.alphaMode = 2;
    record.blendMode = 4;
    record.legacy = true;
    record.legacyType = alphaUsage;
    return record;
}

class MaterialManagerTest : public ::testing::Test {
protected:
    void Start(const std::vector<cachegen::CaskFixtureGroup>& groups) {
        cachegen::CaskFixtureArchive archive;
        archive.groups = groups;
        ASSERT_NO_FATAL_FAILURE(m_packs.Add(kMaterialsArchive, &archive));
        m_provider = m_packs.Open();
        m_source = std::make_unique<MW7MaterialRawProvider>(m_provider, m_packs.Settings(kMaterialsArchive));
        m_manager.Initialise(m_source.get());
    }
    // Ticks as the core does until the archive has been read.
    void Tick() {
        // Running out of rounds is not an error here: an archive without materials uses up all 50,
        // and the caller checks readiness.
        for (int i = 0; i < 50 && !m_manager.MaterialsReady(); ++i) {
            m_manager.MainLogic();
            m_provider->Service();
        }
    }

    // Members are destroyed in reverse order: the manager first, then its source, and last the
    // packs, which own the provider that m_provider merely points to.
    test::LocalPacks m_packs;
    CaskResourceProvider* m_provider = nullptr;
    std::unique_ptr<MW7MaterialRawProvider> m_source;
    MaterialManager m_manager;
};

TEST_F(MaterialManagerTest, LoadsEveryValidRecordOnceTheArchiveIsReady) {
    cachegen::NewerMaterialRecord newer;
    // Bit 5 brings in the first map, given as size code and id: code 1 is 128 texels, and the id
    // is 300.
    newer.flags = 1u << 5;
    newer.maps[0] = {1, 300};
    Bytes broken = cachegen::EncodeNewerMaterialRecord(newer);
    // Three bytes are too few for a record, so file 3 exists in the archive but yields no
    // material.
    broken.resize(3);
    cachegen::CaskFixtureGroup group;
    group.fileIds = {0, 1, 2, 3};
    group.files = {cachegen::EncodeOlderMaterialRecord(Blended(1)), cachegen::EncodeOlderMaterialRecord(Blended(6)),
                   cachegen::EncodeNewerMaterialRecord(newer), broken};
    ASSERT_NO_FATAL_FAILURE(Start({group}));

    EXPECT_FALSE(m_manager.MaterialsReady());
    EXPECT_EQ(&m_manager.GetMaterial(0), &m_manager.GetDefaultMaterial());
    test::LogCapture log;
    Tick();
    ASSERT_TRUE(m_manager.MaterialsReady());
    EXPECT_TRUE(log.Contains("MaterialManager: Loaded 3 materials from pack!"));
    EXPECT_EQ(m_manager.GetMaterialCount(), 3u);
    // This is one past the highest file id, broken record included: ids 0 to 3 give 4, while only
    // 3 materials were loaded.
    EXPECT_EQ(m_manager.GetMaximumMaterialID(), 4u);
    EXPECT_TRUE(m_manager.GetRecords().empty());  // released once built

    const Material& opaque = m_manager.GetMaterial(0);
    EXPECT_EQ(opaque.GetID(), 0);
    EXPECT_EQ(opaque.GetAlphaMode(), &AlphaMode::ALPHA_OPAQUE);  // alpha usage 1 overrides the blend
    EXPECT_TRUE(opaque.HasSpecularMap());
    const Material& emissive = m_manager.GetMaterial(1);
    // Alpha usage 6 leaves the blended mode alone and marks an emissive map instead.
    EXPECT_EQ(emissive.GetAlphaMode(), &AlphaMode::ALPHA_BLENDED);
    EXPECT_TRUE(emissive.HasEmissiveMap());
    EXPECT_EQ(emissive.GetBlendMode(), &BlendMode::ADDITIVE);
    const Material& mw7 = m_manager.GetMaterial(2);
    EXPECT_TRUE(mw7.IsMW7());
    EXPECT_EQ(mw7.GetDiffuseAlphaMapID(), 300);
    EXPECT_EQ(mw7.GetDiffuseAlphaMapSize(), 128);
    EXPECT_TRUE(mw7.HasTextures());

    EXPECT_FALSE(m_manager.IsValidMaterial(3));
    // Clearing first ensures that the message found next comes from this lookup alone.
    log.Clear();
    EXPECT_EQ(&m_manager.GetMaterial(3), &m_manager.GetDefaultMaterial());
    EXPECT_TRUE(log.Contains("Unable to find material by ID (3), using default..."));
    log.Clear();
    // Ids outside the range, -1 and one past the end, give the default silently. Only an id within
    // the range that has no material is logged.
    EXPECT_EQ(&m_manager.GetMaterial(-1), &m_manager.GetDefaultMaterial());
    EXPECT_EQ(&m_manager.GetMaterial(4), &m_manager.GetDefaultMaterial());
    EXPECT_FALSE(log.Contains("Unable to find material"));
    EXPECT_EQ(m_manager.GetDefaultMaterial().GetID(), -1);
}

// Ids are file ids: a group with gaps keeps each record under its own id.
TEST_F(MaterialManagerTest, AGroupWithGapsKeepsEachRecordUnderItsFileId) {
    cachegen::NewerMaterialRecord newer;
    cachegen::CaskFixtureGroup group;
    group.fileIds = {0, 7, 1000};
    group.files = {cachegen::EncodeOlderMaterialRecord(Blended(1)), cachegen::EncodeNewerMaterialRecord(newer),
                   cachegen::EncodeNewerMaterialRecord(newer)};
    ASSERT_NO_FATAL_FAILURE(Start({group}));
    test::LogCapture log;
    Tick();
    ASSERT_TRUE(m_manager.MaterialsReady());
    EXPECT_TRUE(log.Contains("MaterialManager: Loaded 3 materials from pack!"));
    // The bound follows the highest id, 1000 + 1, and not the three files present.
    EXPECT_EQ(m_source->GetMaximumMaterialRawId(), 1001);
    EXPECT_EQ(m_manager.GetMaximumMaterialID(), 1001u);
    for (int32_t id : {0, 7, 1000}) {
        EXPECT_TRUE(m_manager.IsValidMaterial(id)) << id;
        EXPECT_EQ(m_manager.GetMaterial(id).GetID(), id);
    }
    EXPECT_TRUE(m_manager.GetMaterial(1000).IsMW7());
    // These ids sit in the gaps beside the real ones, where records numbered by position or
    // shifted by one would show up.
    for (int32_t id : {1, 6, 8, 999, 1001}) EXPECT_FALSE(m_manager.IsValidMaterial(id)) << id;
}

TEST_F(MaterialManagerTest, AnArchiveWithoutMaterialsReportsNoIdsAndServesTheDefault) {
    cachegen::CaskFixtureGroup other;
    // The other tests leave the group id at its default. With id 1 the archive is readable but has
    // no group where materials are looked for.
    other.id = 1;
    other.files = {Bytes{1, 2, 3}};
    ASSERT_NO_FATAL_FAILURE(Start({other}));
    // These rounds let the archive be read first, so the -1 below means that no materials were
    // found, not that nothing has arrived yet.
    for (int i = 0; i < 5; ++i) m_provider->Service();
    EXPECT_EQ(m_source->GetMaximumMaterialRawId(), -1);
    Tick();
    EXPECT_FALSE(m_manager.MaterialsReady());
    EXPECT_EQ(&m_manager.GetMaterial(0), &m_manager.GetDefaultMaterial());
    EXPECT_FALSE(m_manager.IsValidMaterial(0));
}

TEST(MaterialTest, PlaceholdersCarryTheReservedIds) {
    Material mw7;
    mw7.InitialiseLoading(true);
    // The negative ids keep placeholders apart from real records: -4 and -2 for the two loading
    // forms, -3 for the dummy and -1 for the default material.
    EXPECT_EQ(mw7.GetID(), -4);
    EXPECT_EQ(mw7.GetDiffuseAlphaMapID(), -1);
    EXPECT_EQ(mw7.GetNormalEmissiveMapID(), -2);
    EXPECT_EQ(mw7.GetMetalnessRoughnessMapID(), -3);
    EXPECT_EQ(mw7.GetNormalEmissiveMapSize(), 8);
    EXPECT_EQ(mw7.GetDiffuseMapID(), -4);
    EXPECT_EQ(mw7.GetAlphaTestThreshold(), 255);
    Material legacy;
    legacy.InitialiseLoading(false);
    EXPECT_EQ(legacy.GetID(), -2);
    EXPECT_EQ(legacy.GetHDRNormalMapID(), -2);
    EXPECT_EQ(legacy.GetEnvironmentMaterialID(), -2);
    Material dummy;
    dummy.InitialiseDummy(true);
    EXPECT_EQ(dummy.GetID(), -3);
    EXPECT_EQ(dummy.GetVertexColourStrengthAsWhiteness(), 255);
    EXPECT_EQ(dummy.GetWrapU(), &graphicutils::TextureWrapMode::CLAMP);
}

}  // namespace
}  // namespace tvk::graphics
