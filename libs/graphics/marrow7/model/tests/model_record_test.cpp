// The newer model record as a whole: its header checks, the billboard,
// emitter and effector sections after the geometry, and the records the
// reader refuses.
#include "graphics/marrow7/model/model.h"

#include <gtest/gtest.h>

#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "engine_record_fixtures.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::EngineBatchRecord;
using cachegen::EngineBillboardBatchRecord;
using cachegen::EngineBillboardRecord;
using cachegen::EngineModelRecord;

using fixtures::Triangle;

// Reads through a view of the caller's bytes, which have to stay alive for the duration of the
// call.
bool Load(Model& m, const std::vector<uint8_t>& bytes) {
    return m.LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size()));
}

// The encoded temporary lives until the end of the full expression, so the view made inside the
// other overload stays valid while it reads.
bool Load(Model& m, const EngineModelRecord& r) { return Load(m, cachegen::EncodeEngineModel(r)); }

TEST(ModelRecordHeader, ATypeOrVersionOfAnotherFormatIsRefused) {
    struct Case {
        uint8_t type, version;
        const char* line;
    };
    // Each case spoils one field and keeps the other acceptable, so the logged line shows which
    // check refused it. Versions 5 and 0 lie just outside the accepted range at either end.
    const Case cases[] = {
        {3, 4, "Model: Unexpected model type field in mw7: 3"},
        {2, 5, "Model: Unexpected model packetVersion field in mw7: 5"},
        {2, 0, "Model: Unexpected model packetVersion field in mw7: 0"},
    };
    for (const Case& c : cases) {
        EngineModelRecord r;
        r.type = c.type;
        r.version = c.version;
        // A sound batch follows the bad header, so a count of 0 afterwards shows that the header
        // is checked before any batch is kept.
        r.batches = {Triangle()};
        test::LogCapture log;
        Model m;
        EXPECT_FALSE(Load(m, r)) << c.line;
        EXPECT_EQ(log.Count(c.line), 1u) << c.line;
        EXPECT_EQ(m.GetBatchCount(), 0u);
    }
    // Every version from 1 to 4 reads the same.
    for (uint8_t version = 1; version <= 4; ++version) {
        EngineModelRecord r;
        r.version = version;
        r.batches = {Triangle()};
        Model m;
        EXPECT_TRUE(Load(m, r)) << int(version);
    }
}

TEST(ModelRecordHeader, AnEmptyRecordTakesANewRawId) {
    const std::vector<uint8_t> empty = cachegen::EncodeEngineModel({});
    // With no batches and no particle entries the record is its header alone, so loading it has
    // nothing but the header to read.
    ASSERT_EQ(empty.size(), 8u);
    Model a, b;
    ASSERT_TRUE(Load(a, empty));
    ASSERT_TRUE(Load(b, empty));
    // Ids come from a counter shared by all models, so two loads in a row differ by exactly 1. A
    // load between these two would break the check.
    EXPECT_EQ(b.GetModelRawUniqueID(), a.GetModelRawUniqueID() + 1);
    EXPECT_EQ(a.GetBatchCount(), 0u);
}

// Follows one texture coordinate from the encoded bytes to the loaded vertex: 0x3C00 is 1.0 as a
// half float, and the reader keeps its bits without converting them.
TEST(ModelRecordMesh, HalfFloatOneIsStoredBigEndian) {
    EngineModelRecord r;
    r.batches = {Triangle()};
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
    // Header 8, batch header 7, faces 2 + 2, LODs 1 + 2 + 6, vertices 2,
    // positions 18, normals 9, tangents 12: the first u follows.
    const size_t u = 8 + 7 + 4 + 9 + 2 + 18 + 9 + 12;
    EXPECT_EQ(bytes[u], 0x3C);
    EXPECT_EQ(bytes[u + 1], 0x00);
    Model m;
    ASSERT_TRUE(Load(m, bytes));
    EXPECT_EQ(m.GetBatchList()[0]->GetBatch()->GetVertexDataBuffer()[0].u, 0x3C00);
}

TEST(ModelRecordMesh, NoVerticesReadNothingMoreWhateverTheFlags) {
    // Faces but no vertices: nothing after the vertex count is read, even
    // with bones and skin flagged, and the section cannot hold together.
    EngineBatchRecord empty = Triangle();
    empty.flags = 1 | 0x08 | 0x20;
    empty.positions.clear();
    EngineModelRecord r;
    r.batches = {empty};
    std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
    const size_t sectionEnd = bytes.size();
    // Gives a reader that goes too far something to consume: it would then end past sectionEnd
    // instead of simply running out of data.
    bytes.insert(bytes.end(), {0xEE, 0xEE, 0xEE, 0xEE});
    PacketView p(bytes.data(), bytes.size());
    // Skips the 8-byte record header and the 7-byte batch header, because the mesh loader starts
    // at the mesh itself and takes the flags from that header as an argument.
    p.SetPos(8 + 7);
    GeometryBatch b;
    // The face's indices 0, 1 and 2 have no vertices to refer to, so the mesh is malformed
    // although each byte of it could be read.
    EXPECT_EQ(b.LoadMeshFromModelRawMW7(p, empty.flags), GeometryBatch::MeshLoad::MALFORMED);
    EXPECT_EQ(p.GetPos(), sectionEnd);
    EXPECT_EQ(b.GetVertexCount(), 0u);
    Model m;
    EXPECT_FALSE(Load(m, r));
}

TEST(ModelRecordMesh, AnIndexCountThatMakesNoTrianglesRefusesTheRecord) {
    EngineBatchRecord broken = Triangle();
    // The first list is a whole triangle; the second has two indices, which is no multiple of 3.
    broken.lods = {{0, 1, 2}, {0, 1}};
    EngineModelRecord r;
    // Sound batches stand on both sides of the broken one. The count of 0 below means that the
    // first, already read, is not kept either.
    r.batches = {Triangle(), broken, Triangle()};
    test::LogCapture log;
    Model m;
    EXPECT_FALSE(Load(m, r));
    EXPECT_EQ(m.GetBatchCount(), 0u);
    EXPECT_EQ(log.Count("GeometryBatch found with indexCount not multiple of 3!"), 1u);
}

TEST(ModelRecordMesh, BrokenIndexListsAndSkinCountsAreRefused) {
    struct Case {
        const char* what;
        EngineBatchRecord batch;
    };
    std::vector<Case> cases;
    EngineBatchRecord b = Triangle();
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    b.lods = {{0, 1, 3}};
    cases.push_back({"an index past the vertices", b});
    b = Triangle();
    b.lods = {};
    cases.push_back({"no LOD lists", b});
    b = Triangle();
    b.lods = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    cases.push_back({"six LOD lists", b});
    b = Triangle();
    // Six indices make two whole triangles, so the multiple-of-3 rule holds, but the batch has one
    // face and its first list must have exactly three.
    b.lods = {{0, 1, 2, 0, 1, 2}};
    cases.push_back({"a first list that is not three indices a face", b});
    b = Triangle();
    b.flags |= 0x20;
    b.skinJoints.assign(4, 1);  // weights are read after the joints: cut short
    std::vector<uint8_t> bytes = cachegen::EncodeEngineModel({2, 4, {b}});
    // The skin weights are the last thing in this record, so dropping two bytes cuts into them and
    // leaves the joints whole.
    bytes.resize(bytes.size() - 2);
    Model cut;
    EXPECT_FALSE(Load(cut, bytes));
    for (const Case& c : cases) {
        Model m;
        // 2 and 4 are the type and version the header check accepts, so the refusal comes from the
        // batch.
        EXPECT_FALSE(Load(m, {2, 4, {c.batch}})) << c.what;
        EXPECT_EQ(m.GetBatchCount(), 0u) << c.what;
    }
}

TEST(ModelRecordParticles, EmitterIdsWithTheTopBitAreVfxAttachments) {
    EngineModelRecord r;
    // Both ids come out as 5 once the top bit is taken off; that bit alone decides which list the
    // entry joins. The last two numbers of each point are its bone and its joint, with -1 for
    // none.
    r.emitters = {{0x8005, {{{1, 2, 3, 7, -1}, {4, 5, 6, -1, 2}, {7, 8, 9, -1, -1}}}},
                  {0x0005, {{{10, 0, 0, -1, -1}, {0, 10, 0, -1, -1}, {0, 0, 10, 3, -1}}}}};
    r.effectors = {{12, {5, 6, 7, 2, -1}}};
    Model m;
    ASSERT_TRUE(Load(m, r));
    ASSERT_EQ(m.GetVFXAttachments().size(), 1u);
    EXPECT_EQ(m.GetVFXAttachments()[0]->GetID(), 5u);
    EXPECT_EQ(m.GetVFXAttachments()[0]->GetVertex(0).m_boneId, 7);
    EXPECT_EQ(m.GetVFXAttachments()[0]->GetVertex(1).m_jointId, 2);
    ASSERT_EQ(m.GetParticleEmitters().size(), 1u);
    const ModelParticleSource& emitter = *m.GetParticleEmitters()[0];
    EXPECT_TRUE(emitter.IsEmitter());
    EXPECT_EQ(emitter.GetTemplateID(), 5u);
    EXPECT_EQ(emitter.GetVertex3().m_position, math::Vector3T<float>(0, 0, 10));
    EXPECT_EQ(emitter.GetVertex3().m_boneId, 3);
    ASSERT_EQ(m.GetParticleEffectors().size(), 1u);
    const ModelParticleSource& effector = *m.GetParticleEffectors()[0];
    EXPECT_FALSE(effector.IsEmitter());
    // An effector has one point in the record, and it can be read as the second vertex too,
    // because all three vertices start out equal.
    EXPECT_EQ(effector.GetVertex2().m_position, math::Vector3T<float>(5, 6, 7));
    // A cut-short entry refuses the record.
    std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(r);
    // Effectors come last, so this cuts the effector entry after the emitters have been read. The
    // emitter list must be empty all the same.
    bytes.pop_back();
    Model cut;
    EXPECT_FALSE(Load(cut, bytes));
    EXPECT_TRUE(cut.GetParticleEmitters().empty());
}

TEST(ModelParticleSource, EditsMoveAnEffectorsOnePointAndAllOfAnEmittersForTurns) {
    // The one-point constructor makes an effector and the three-point one below an emitter; the
    // edits treat the two differently.
    ModelParticleSource effector(1, {{1, 0, 0}, -1, -1});
    effector.Translate({0, 5, 0});
    EXPECT_EQ(effector.GetVertex1().m_position, math::Vector3T<float>(1, 5, 0));
    // Translate moved only the first vertex, to (1, 5, 0), and the other copies of the point stay
    // at (1, 0, 0). The turn below does reach them.
    EXPECT_EQ(effector.GetVertex2().m_position, math::Vector3T<float>(1, 0, 0));
    effector.Rotate90(Rotation90::QUARTER, false);
    EXPECT_EQ(effector.GetVertex2().m_position, math::Vector3T<float>(0, 0, -1));
    ModelParticleSource emitter(2, {{1, 0, 0}, 0, 0}, {{0, 1, 0}, 0, 0}, {{0, 0, 1}, 0, 0});
    emitter.Translate({1, 1, 1});
    // For an emitter the move reaches all three corners: (0, 0, 1) + (1, 1, 1) = (1, 1, 2).
    // Mirroring then turns that z of 2 into -2.
    EXPECT_EQ(emitter.GetVertex3().m_position, math::Vector3T<float>(1, 1, 2));
    emitter.MirrorZ();
    EXPECT_EQ(emitter.GetVertex3().m_position.z, -2.0f);
}

TEST(ModelRecordMesh, EachVertexArrayLandsInItsVertexAndEveryCutRecordIsRefused) {
    EngineBatchRecord b = Triangle();
    b.flags = 1 | 2 | 4 | 8 | 0x20;
    b.faceAlphas = {17};
    b.faceLabels = {6};
    // Includes both ends of the signed 16-bit range, so a position read as unsigned or with its
    // bytes swapped would show.
    b.positions = {{-300, 2, 3}, {4, -32768, 6}, {7, 8, 32767}};
    b.normals = {{1, 2, 3}, {-4, -5, -6}, {127, -128, 0}};
    b.tangents = {{1, 2, 3, 4}, {5, 6, 7, -8}, {9, 10, 11, 127}};
    b.uvs = {{0x3C00, 0x0001}, {0x1234, 0xABCD}, {0, 0xFFFF}};
    // The two vertices of bone 5 share one slot, and -1 takes slot 0, which stands for no bone.
    // The slot checks below follow from this.
    b.bones = {5, -1, 5};
    // 0xFFFF ends a vertex's joint list, so these six entries are three vertices with one joint
    // each; the weights run parallel to them.
    b.skinJoints = {2, 0xFFFF, 3, 0xFFFF, 2, 0xFFFF};
    b.skinWeights = {0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(EngineModelRecord(2, 4, {b}));
    Model m;
    ASSERT_TRUE(Load(m, bytes));
    const GeometryBatch& batch = *m.GetBatchList()[0]->GetBatch();
    const auto& pos = batch.GetVertexDataBufferPos();
    const auto& attr = batch.GetVertexDataBuffer();
    EXPECT_EQ(pos[0].x, -300.0f);
    EXPECT_EQ(pos[1].y, -32768.0f);
    EXPECT_EQ(pos[2].z, 32767.0f);
    EXPECT_EQ(attr[1].normal[0], -4);
    EXPECT_EQ(attr[2].normal[1], -128);
    EXPECT_EQ(attr[1].tangent[3], -8);
    EXPECT_EQ(attr[2].tangent[3], 127);
    EXPECT_EQ(attr[0].u, 0x3C00);
    EXPECT_EQ(attr[1].v, 0xABCD);
    EXPECT_EQ(attr[2].v, 0xFFFF);
    EXPECT_EQ(pos[0].boneSlot, pos[2].boneSlot);
    EXPECT_NE(pos[0].boneSlot, 0);
    EXPECT_EQ(pos[1].boneSlot, 0);
    EXPECT_EQ(batch.GetFaceTransparencyBuffer()[0], 17);
    // Cut anywhere, the record is refused and keeps nothing.
    for (size_t size = 0; size < bytes.size(); ++size) {
        Model cut;
        EXPECT_FALSE(cut.LoadDataFromModelRawMW7(PacketView(bytes.data(), size))) << size;
        EXPECT_EQ(cut.GetBatchCount(), 0u) << size;
    }
}

}  // namespace
}  // namespace tvk::graphics
