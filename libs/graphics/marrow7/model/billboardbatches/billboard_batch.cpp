/*
 * Decodes packet data into billboard quads held in parallel CPU arrays, edits those arrays, and
 * builds GPU buffers from them. Each quad owns four vertices, six indices, one colour and one
 * transparency, and baking, sorting and reserving rely on that ratio. Animation ids become small
 * slots stored in the vertices, and joining two batches turns the other's slots back into ids
 * before giving them slots here. Edits and baking change CPU data alone, so bounds, colours and
 * texture settings must be ready before the buffers are created, and existing buffers must be
 * destroyed before new ones can be made.
 */
#include "billboard_batch.h"
#include "graphics/marrow7/model/id_maps.h"

#include "billboard_batch_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "hal/render/resources/vertex_declaration.h"
#include "logger/logger.h"
#include "math/colour/marrow_colour.h"

namespace tvk::graphics {

namespace {

// Size of one billboard in the packet: five floats (20), the colour (2), the transparency (1),
// four 16-bit ids (8) and the depth byte (1). It must change together with the reads in the load
// loop, since the length check depends on it.
constexpr size_t ENTRY_BYTES = 32;

using helpers::InvertIdMap;
using helpers::SlotOf;

}  // namespace

// The casts cut off fractions, so 12.7 becomes 12 and -12.7 becomes -12. The values must already
// fit 16 bits; CreateRenderingResources compares the bounds with that range before it chooses this
// form.
void BillboardBatchVertexLP::Set(const BillboardBatchVertex& v) {
    for (int i = 0; i < 3; ++i) position[i] = int16_t(v.position[i]);
    depthOffset = int16_t(v.depthOffset);
    // Byte 16 is where the four leading floats end. The 20 bytes from there to the end of the
    // 36-byte vertex are copied unchanged, so a field added or moved in the full vertex shifts
    // what lands in `rest`.
    std::memcpy(rest, reinterpret_cast<const uint8_t*>(&v) + 16, sizeof rest);
}

// The face colours come across with the base class. The buffers and the assembler state are left
// out, so the copy needs its own CreateRenderingResources call before it can be drawn.
BillboardBatch::BillboardBatch(const BillboardBatch& o)
    : FaceColouredBatch(o),
      m_aabb(o.m_aabb),
      m_transformed(o.m_transformed),
      m_faceLabelCount(o.m_faceLabelCount),
      m_faceLabelIDMap(o.m_faceLabelIDMap),
      m_boneCount(o.m_boneCount),
      m_boneIDMap(o.m_boneIDMap),
      m_boneVertices(o.m_boneVertices),
      m_jointCount(o.m_jointCount),
      m_jointIDMap(o.m_jointIDMap),
      m_billboardLabelCount(o.m_billboardLabelCount),
      m_billboardLabelIDMap(o.m_billboardLabelIDMap),
      m_vertexIndexBuffer(o.m_vertexIndexBuffer),
      m_faceTransparency(o.m_faceTransparency),
      m_vertexDataBuffer(o.m_vertexDataBuffer),
      m_lowPrecision(o.m_lowPrecision) {}

// Empties the CPU arrays and the id maps. The bounds, the transformed flag and the GPU objects
// keep their state.
void BillboardBatch::Clear() {
    m_vertexIndexBuffer.clear();
    m_vertexDataBuffer.clear();
    m_faceHSL.clear();
    m_faceTransparency.clear();
    ForgetAnimationIds();
}

// Label and bone counts restart at 1 because slot 0 stands for none. The joint count restarts at 0
// because it counts joints and is not a next free slot. Slots already written into vertices are
// not reset here.
void BillboardBatch::ForgetAnimationIds() {
    m_faceLabelCount = 1;
    m_boneCount = 1;
    m_jointCount = 0;
    m_billboardLabelCount = 1;
    m_faceLabelIDMap.clear();
    m_boneIDMap.clear();
    m_jointIDMap.clear();
    m_billboardLabelIDMap.clear();
    m_boneVertices.clear();
}

bool BillboardBatch::LoadMeshFromModelRawMW7(PacketView& p) {
    m_transformed = false;
    Clear();
    const uint16_t count = p.g2LE();
    // The section has no length of its own: a count the packet cannot hold,
    // or one whose four vertices a billboard would wrap 16-bit indices, is damage.
    if (!p.Ok() || count > MAX_BILLBOARDS || size_t(count) * ENTRY_BYTES > p.GetSize() - p.GetPos()) {
        LOG_DEBUG("BillboardBatch: section of %u billboards does not fit its record", unsigned(count));
        return false;
    }
    // Everything is sized up front, and the loop below fills it by billboard number.
    m_vertexIndexBuffer.resize(size_t(count) * 6);
    m_vertexDataBuffer.resize(size_t(count) * 4);
    m_faceHSL.resize(count);
    m_faceTransparency.resize(count);
    for (uint16_t b = 0; b < count; ++b) {
        const float x = p.gFloatLE(), y = p.gFloatLE(), z = p.gFloatLE();
        const float w = p.gFloatLE(), h = p.gFloatLE();
        m_faceHSL[b] = p.g2LE();
        m_faceTransparency[b] = p.g1();
        const int16_t faceLabel = p.g2sLE(), bone = p.g2sLE(), joint = p.g2sLE(), billboardLabel = p.g2sLE();
        const int8_t depth = p.g1s();
        uint8_t faceLabelIndex = 0, boneIndex = 0, jointIndex = 0, billboardLabelIndex = 0;
        // Once one id finds no slot, the short-circuit skips the remaining lookups, and the whole
        // section is rejected below.
        bool fits = true;
        // Face label, bone and joint ids count with their low 8 bits only.
        if (faceLabel != -1)
            fits = fits && SlotOf(m_faceLabelIDMap, uint16_t(faceLabel) & 0xFF, m_faceLabelCount,
                                   AnimationConstants::MAX_LABELS_IN_BATCH, faceLabelIndex);
        if (bone != -1)
            fits = fits && SlotOf(m_boneIDMap, uint16_t(bone) & 0xFF, m_boneCount,
                                   AnimationConstants::MAX_BONES_IN_BATCH, boneIndex);
        // Joints draw their slots from m_boneCount, the same counter the bones use, so the two
        // kinds share one limit. m_jointCount goes up just for an id not met before, and so tells
        // whether the batch has joints at all.
        if (joint != -1) {
            bool created = false;
            fits = fits && SlotOf(m_jointIDMap, uint16_t(joint) & 0xFF, m_boneCount,
                                   AnimationConstants::MAX_BONES_IN_BATCH, jointIndex, &created);
            if (created) ++m_jointCount;
        }
        if (billboardLabel != -1)
            fits = fits && SlotOf(m_billboardLabelIDMap, uint16_t(billboardLabel), m_billboardLabelCount,
                                   AnimationConstants::MAX_BILLBOARDLABELS_IN_BATCH, billboardLabelIndex);
        // Tested for each billboard, so neither a failed read nor a full slot table leaves a
        // half-filled batch behind.
        if (!fits || !p.Ok()) {
            LOG_DEBUG("BillboardBatch: more labels or bones than a batch holds");
            Clear();
            return false;
        }
        // Corners run round the quad, and V is 1 on the negative-height side and 0 on the positive
        // one. With w = 10 and h = 20 the offsets are (-10, -20), (10, -20), (10, 20) and (-10,
        // 20).
        static constexpr float CORNERS[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        static constexpr uint8_t UV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (unsigned j = 0; j < 4; ++j) {
            // Vertices of billboard b occupy 4b to 4b + 3; corner 3 of billboard 2 is vertex 11.
            // The count limit keeps the highest index at 65531.
            const uint16_t index = uint16_t(4 * b + j);
            BillboardBatchVertex& v = m_vertexDataBuffer[index];
            v.position[0] = x;
            v.position[1] = y;
            v.position[2] = z;
            v.depthOffset = float(depth);
            v.cornerOffset[0] = CORNERS[j][0] * w;
            v.cornerOffset[1] = CORNERS[j][1] * h;
            v.u = UV[j][0];
            v.v = UV[j][1];
            v.boneIndex = boneIndex;
            v.faceLabelIndex = faceLabelIndex;
            // Stored doubled, so slot 3 is written as 6. Code that needs the slot itself has to
            // halve it, as Append does.
            v.billboardLabelIndex2 = uint8_t(billboardLabelIndex * 2);
            v.jointIndex = jointIndex;
            // Vertices without a bone are listed too, under slot 0.
            std::vector<uint16_t>& list = m_boneVertices[boneIndex];
            if (list.empty()) list.reserve(4);
            list.push_back(index);
        }
        // Two triangles share the diagonal from corner 0 to corner 2; billboard 1 gets 4, 6, 5 and
        // 4, 7, 6. Keeping the six entries together at 6b lets a later step find the billboard as
        // index position / 6.
        const uint16_t base = uint16_t(4 * b);
        const uint16_t indices[6] = {base, uint16_t(base + 2), uint16_t(base + 1),
                                     base, uint16_t(base + 3), uint16_t(base + 2)};
        std::copy(indices, indices + 6, m_vertexIndexBuffer.begin() + long(6 * b));
    }
    // The bounds are still the previous ones and the vertex colours are still zero; UpdateAABB and
    // BakeHSLColors fill them in.
    return true;
}

// Grows the box about each centre by half the larger corner offset, equally on all three axes. For
// offsets of 10 and 20 the four corners give -5, 5, 10 and 10, so the box reaches 10 from the
// centre. A negative value does no harm because both p - s and p + s are added.
void BillboardBatch::UpdateAABB() {
    m_aabb.Reset();
    for (const BillboardBatchVertex& v : m_vertexDataBuffer) {
        const float s = 0.5f * std::max(v.cornerOffset[0], v.cornerOffset[1]);
        const math::Vector3T<float> p(v.position[0], v.position[1], v.position[2]);
        m_aabb.AddPoint(p - math::Vector3T<float>(s, s, s));
        m_aabb.AddPoint(p + math::Vector3T<float>(s, s, s));
    }
}

const render::VertexDeclaration& BillboardBatch::GetVertexDeclaration(bool lowPrecision) {
    auto make = [](bool lp) {
        using render::VertexElementDesc;
        // Element order and formats mirror the vertex structs byte for byte: 16 + 4 + 8 + 4 + 4 =
        // 36 for the full form and 8 + 4 + 8 + 4 + 4 = 28 for the 16-bit form. A change to either
        // struct has to be made here as well.
        const VertexElementDesc elements[] = {
            {0, "aVertexPositionDepthOffset", lp ? render::SHADER_INPUT_FORMAT_SHORT4 : render::SHADER_INPUT_FORMAT_FLOAT4,
             false, render::VERTEX_USAGE_POSITION, 0},
            {0, "aVertexColour", render::SHADER_INPUT_FORMAT_UBYTE4, true, render::VERTEX_USAGE_COLOUR, 0},
            {0, "aBillboardSize", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0},
            {0, "aMaterialSettingsSlotXY_UV", render::SHADER_INPUT_FORMAT_UBYTE4, false, render::VERTEX_USAGE_TEXCOORD, 1},
            {0, "aBone_Label_BillboardLabel_Joint", render::SHADER_INPUT_FORMAT_UBYTE4, false,
             render::VERTEX_USAGE_TEXCOORD, 2},
        };
        render::VertexDeclaration declaration;
        declaration.Create(elements, std::size(elements));
        return declaration;
    };
    // Built on first use and kept for the life of the program, because the assembler state is
    // handed the address of the declaration and not a temporary.
    static const render::VertexDeclaration full = make(false);
    static const render::VertexDeclaration low = make(true);
    return lowPrecision ? low : full;
}

void BillboardBatch::CreateRenderingResources() {
    // An empty batch gets no buffers, and existing buffers are left alone. Changed CPU data
    // therefore reaches the GPU only after DestroyRenderingResources.
    if (m_vertexIndexBuffer.empty() || m_indexBuffer.GetSizeInBytes() != 0) return;
    const math::Vector3T<float> lo = m_aabb.GetMin(), hi = m_aabb.GetMax();
    // The choice rests on m_aabb, which the position edits do not refresh, so UpdateAABB has to
    // run after them. A box reaching x = 40000 selects full floats; an invalid box selects the
    // 16-bit form.
    m_lowPrecision = !m_aabb.IsValid() || (lo.x >= -32768.0f && lo.y >= -32768.0f && lo.z >= -32768.0f &&
                                           hi.x <= 32767.0f && hi.y <= 32767.0f && hi.z <= 32767.0f);
    m_indexBuffer.Create(uint32_t(m_vertexIndexBuffer.size() * sizeof(uint16_t)), 0, m_vertexIndexBuffer.data());
    if (m_lowPrecision) {
        std::vector<BillboardBatchVertexLP> converted(m_vertexDataBuffer.size());
        for (size_t i = 0; i < converted.size(); ++i) converted[i].Set(m_vertexDataBuffer[i]);
        m_vertexBuffer.Create(uint32_t(converted.size() * sizeof(BillboardBatchVertexLP)), 0, converted.data());
    } else {
        m_vertexBuffer.Create(uint32_t(m_vertexDataBuffer.size() * sizeof(BillboardBatchVertex)), 0,
                              m_vertexDataBuffer.data());
    }
    // The declaration must match the buffer just filled, hence the same flag. The state receives
    // the addresses of this batch's own buffers, which ties it to their lifetime.
    m_iaState.SetVertexStreamData(&GetVertexDeclaration(m_lowPrecision), &m_vertexBuffer);
    m_iaState.SetIndexBuffer(&m_indexBuffer);
}

// The state goes first because it refers to the buffers. The size tests allow a call when nothing
// was created, which happens from the destructor and from Assign or Append on a batch not yet
// drawn.
void BillboardBatch::DestroyRenderingResources() {
    m_iaState.Destroy();
    if (m_indexBuffer.GetSizeInBytes() != 0) m_indexBuffer.Destroy();
    if (m_vertexBuffer.GetSizeInBytes() != 0) m_vertexBuffer.Destroy();
}

// Passes every vertex position through f. The four vertices of a quad hold the same centre, so an
// f that depends on the position alone keeps them together. Corner offsets, bounds and GPU buffers
// are not touched, and the transformed flag is set even for an empty batch.
template <class F>
void BillboardBatch::EditPositions(F f) {
    for (BillboardBatchVertex& v : m_vertexDataBuffer) {
        const math::Vector3T<float> p = f(math::Vector3T<float>(v.position[0], v.position[1], v.position[2]));
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
    }
    m_transformed = true;
}

void BillboardBatch::Transform(const math::Matrix44T<float>& m) {
    EditPositions([&](const math::Vector3T<float>& p) { return m.TransformPoint(p); });
}
void BillboardBatch::Translate(const math::Vector3T<float>& t) {
    EditPositions([&](const math::Vector3T<float>& p) { return p + t; });
}
void BillboardBatch::Rotate(const math::QuaternionT<float>& q, bool) {
    EditPositions([&](const math::Vector3T<float>& p) { return p * q; });
}
// Moves the centres without resizing the quads: a corner offset of 10 is still 10 after scaling by
// 2.
void BillboardBatch::Scale(const math::Vector3T<float>& s) {
    EditPositions([&](const math::Vector3T<float>& p) { return p * s; });
}
// The index order needs no reversal, since all four vertices move to the same mirrored centre and
// the corner offsets keep their signs.
void BillboardBatch::MirrorZ() {
    EditPositions([](const math::Vector3T<float>& p) { return math::Vector3T<float>(p.x, p.y, -p.z); });
}

// Swaps and negates x and z, so no rounding creeps in as it could with a quaternion. The point (1,
// y, 0) goes to (0, y, -1) for QUARTER, (-1, y, 0) for HALF and (0, y, 1) for the remaining turn.
// NONE returns before the transformed flag is set.
void BillboardBatch::Rotate90(Rotation90 rotation, bool) {
    if (rotation == Rotation90::NONE) return;
    EditPositions([rotation](const math::Vector3T<float>& p) {
        switch (rotation) {
            case Rotation90::QUARTER: return math::Vector3T<float>(p.z, p.y, -p.x);
            case Rotation90::HALF: return math::Vector3T<float>(-p.x, p.y, -p.z);
            default: return math::Vector3T<float>(-p.z, p.y, p.x);
        }
    });
}

// Only the height is replaced; x and z pass through. Each quad is moved by the height found at its
// centre and is not bent to the slope.
void BillboardBatch::HillChange(graphics::HillChange kind, int parameter, const HeightMap& floor,
                                const HeightMap& ceiling, const LocationHelpers::LocationHillChangeData& data) {
    EditPositions([&](const math::Vector3T<float>& p) {
        return math::Vector3T<float>(p.x, float(LocationHelpers::HillChangeVertex(kind, parameter, data, floor, ceiling, p)),
                                     p.z);
    });
}

// Walks index positions, not vertices, because sections are described by index ranges. Position 13
// belongs to billboard 13 / 6 = 2, whose colour goes to the vertex that position names. The two
// vertices on the shared diagonal are written twice with the same value.
void BillboardBatch::BakeHSLColors(uint32_t first, uint32_t end) {
    end = std::min<uint32_t>(end, uint32_t(m_vertexIndexBuffer.size()));
    for (uint32_t i = first; i < end; ++i) {
        const size_t b = i / 6;
        const uint16_t index = m_vertexIndexBuffer[i];
        if (b >= m_faceHSL.size() || index >= m_vertexDataBuffer.size()) continue;
        const uint32_t rgb = math::MarrowColour::HSLToRGB(m_faceHSL[b]);
        BillboardBatchVertex& v = m_vertexDataBuffer[index];
        // The colour is unpacked from the low 24 bits, red highest, and the billboard's
        // transparency takes the fourth byte.
        v.colour[0] = uint8_t(rgb >> 16);
        v.colour[1] = uint8_t(rgb >> 8);
        v.colour[2] = uint8_t(rgb);
        v.colour[3] = m_faceTransparency[b];
    }
}

void BillboardBatch::BakeTextureMeta(uint32_t first, uint32_t end, const ModelTextureMeta& meta) {
    end = std::min<uint32_t>(end, uint32_t(m_vertexIndexBuffer.size()));
    for (uint32_t i = first; i < end; ++i) {
        const uint16_t index = m_vertexIndexBuffer[i];
        if (index >= m_vertexDataBuffer.size()) continue;
        // The packed slot is split with the low byte first: 0x0304 is stored as 4, then 3.
        m_vertexDataBuffer[index].materialSettingsSlot[0] = uint8_t(meta.m_settingsSlotXY & 0xFF);
        m_vertexDataBuffer[index].materialSettingsSlot[1] = uint8_t(meta.m_settingsSlotXY >> 8);
    }
}

bool BillboardBatch::CanSkipSortSections(const std::vector<SourceModelExternalIndexSection>& sections,
                                         const SectionOrder& order) const {
    uint32_t indexEnd = 0, vertexEnd = 0;
    if (!helpers::CheckSortSectionsContiguous(sections, order, indexEnd, vertexEnd)) return false;
    // With no sections there are no range ends to compare, so this must come before the assertion
    // below.
    if (order.empty()) return true;
    // Contiguous sections must also cover the whole batch, at six index positions per billboard;
    // otherwise skipping the sort would leave data that belongs to no section.
    TVK_ASSERT_MSG(indexEnd == 6 * m_faceHSL.size() && vertexEnd == m_vertexDataBuffer.size(),
                   "Mismatch between contiguous sort section ranges and existing data (%u vs %u faces / %u vs %u "
                   "vertices)",
                   indexEnd / 6, unsigned(m_faceHSL.size()), vertexEnd, unsigned(m_vertexDataBuffer.size()));
    return true;
}

// Builds all four arrays anew in the requested order and swaps them in together. oldSections
// describes the present layout and newSections the target, so both must be worked out before the
// call.
void BillboardBatch::SortSections(const std::vector<SourceModelExternalIndexSection>& oldSections,
                                  const std::vector<SourceModelExternalIndexSection>& newSections,
                                  const SectionOrder& order) {
    if (CanSkipSortSections(oldSections, order)) return;
    std::vector<uint16_t> newVertexIndexBuffer, newfaceHSL;
    std::vector<uint8_t> newfaceTransparency;
    std::vector<BillboardBatchVertex> newVertexDataBuffer;
    helpers::ForEachReorderedSection(
        oldSections, newSections, order,
        [&](const SourceModelExternalIndexSection& s, const SourceModelExternalIndexSection& t) {
            const uint32_t end = std::min<uint32_t>(s.m_indexRanges[0].m_end, uint32_t(m_vertexIndexBuffer.size()));
            // Indices are rebased by the distance their section moves: index 10 in a section that
            // goes from vertex 8 to vertex 20 becomes 22.
            for (uint32_t i = s.m_indexRanges[0].m_start; i < end; ++i)
                newVertexIndexBuffer.push_back(uint16_t(m_vertexIndexBuffer[i] + t.m_vertexStart - s.m_vertexStart));
            // Colour and transparency are stored per billboard, so the index range is divided by
            // six; positions 12 to 24 select billboards 2 and 3.
            for (uint32_t b = s.m_indexRanges[0].m_start / 6; b < s.m_indexRanges[0].m_end / 6 && b < m_faceHSL.size();
                 ++b) {
                newfaceHSL.push_back(m_faceHSL[b]);
                newfaceTransparency.push_back(m_faceTransparency[b]);
            }
            for (uint32_t v = s.m_vertexStart; v < s.m_vertexEnd && v < m_vertexDataBuffer.size(); ++v)
                newVertexDataBuffer.push_back(m_vertexDataBuffer[v]);
        });
    TVK_ASSERT(m_faceHSL.size() == newfaceHSL.size());
    TVK_ASSERT(m_faceTransparency.size() == newfaceTransparency.size());
    TVK_ASSERT(m_vertexIndexBuffer.size() == newVertexIndexBuffer.size());
    TVK_ASSERT(m_vertexDataBuffer.size() == newVertexDataBuffer.size());
    // Sizes differ when the sections leave out or repeat some data. Returning here, before any
    // member is replaced, keeps the four arrays consistent with each other.
    if (m_faceHSL.size() != newfaceHSL.size() || m_vertexIndexBuffer.size() != newVertexIndexBuffer.size() ||
        m_vertexDataBuffer.size() != newVertexDataBuffer.size())
        return;
    m_vertexIndexBuffer = std::move(newVertexIndexBuffer);
    m_faceHSL = std::move(newfaceHSL);
    m_faceTransparency = std::move(newfaceTransparency);
    m_vertexDataBuffer = std::move(newVertexDataBuffer);
    TVK_ASSERT(m_vertexDataBuffer.size() < 65535);
    // The lists hold vertex numbers, which the reordering has changed, so they are rebuilt from
    // the bone slot in each vertex. A batch that had no lists stays without them.
    if (!m_boneVertices.empty()) {
        m_boneVertices.clear();
        for (size_t i = 0; i < m_vertexDataBuffer.size(); ++i)
            m_boneVertices[m_vertexDataBuffer[i].boneIndex].push_back(uint16_t(i));
    }
}

// Replaces the CPU data with a copy and drops the GPU buffers, which would no longer match it. The
// precision is not taken over; the next CreateRenderingResources decides it from the copied
// bounds.
void BillboardBatch::Assign(const BillboardBatch& o) {
    if (this == &o) return;
    DestroyRenderingResources();
    m_aabb = o.m_aabb;
    m_transformed = o.m_transformed;
    m_faceLabelCount = o.m_faceLabelCount;
    m_faceLabelIDMap = o.m_faceLabelIDMap;
    m_boneCount = o.m_boneCount;
    m_boneIDMap = o.m_boneIDMap;
    m_boneVertices = o.m_boneVertices;
    m_jointCount = o.m_jointCount;
    m_jointIDMap = o.m_jointIDMap;
    m_billboardLabelCount = o.m_billboardLabelCount;
    m_billboardLabelIDMap = o.m_billboardLabelIDMap;
    m_vertexIndexBuffer = o.m_vertexIndexBuffer;
    m_faceHSL = o.m_faceHSL;
    m_faceTransparency = o.m_faceTransparency;
    m_vertexDataBuffer = o.m_vertexDataBuffer;
}

void BillboardBatch::Append(const BillboardBatch& other, bool keepAnimationData) {
    // Appending a batch to itself would grow the index array while it is being walked.
    if (this == &other) return;
    DestroyRenderingResources();
    if (other.m_aabb.IsValid()) m_aabb.Union(other.m_aabb);
    m_transformed = m_transformed || other.m_transformed;
    const size_t base = m_vertexDataBuffer.size();
    TVK_ASSERT(base < 65535);
    // Incoming indices are shifted by the vertex count held before the append: with 8 vertices
    // here, index 3 becomes 11.
    for (uint16_t index : other.m_vertexIndexBuffer) m_vertexIndexBuffer.push_back(uint16_t(index + base));
    m_faceHSL.insert(m_faceHSL.end(), other.m_faceHSL.begin(), other.m_faceHSL.end());
    m_faceTransparency.insert(m_faceTransparency.end(), other.m_faceTransparency.begin(), other.m_faceTransparency.end());
    m_vertexDataBuffer.reserve(base + other.m_vertexDataBuffer.size());
    // Without animation data the ids of both batches are dropped, this one's included, and
    // HasBones and HasJoints are false afterwards.
    if (!keepAnimationData) {
        m_vertexDataBuffer.insert(m_vertexDataBuffer.end(), other.m_vertexDataBuffer.begin(),
                                  other.m_vertexDataBuffer.end());
        ForgetAnimationIds();
        return;
    }
    TVK_ASSERT(other.m_vertexDataBuffer.size() < 65535);
    // Slot numbers mean something only within their own batch. The inverted maps lead from the
    // other batch's slot to the id, for which SlotOf then finds a slot here; bone 12 may be slot 1
    // there and slot 3 here.
    const std::map<uint16_t, uint16_t> bones = InvertIdMap(other.m_boneIDMap);
    const std::map<uint16_t, uint16_t> faceLabels = InvertIdMap(other.m_faceLabelIDMap);
    const std::map<uint16_t, uint16_t> billboardLabels = InvertIdMap(other.m_billboardLabelIDMap);
    for (size_t i = 0; i < other.m_vertexDataBuffer.size(); ++i) {
        BillboardBatchVertex v = other.m_vertexDataBuffer[i];
        const uint16_t index = uint16_t(base + i);
        const auto bone = bones.find(v.boneIndex);
        // A vertex with slot 0, or with a slot that has no id behind it, ends up with no bone.
        if (other.HasBones() && v.boneIndex != 0 && bone != bones.end()) {
            uint8_t mapped = 0;
            if (!SlotOf(m_boneIDMap, bone->second, m_boneCount, AnimationConstants::MAX_BONES_IN_BATCH, mapped))
                TVK_ASSERT_MSG(m_boneCount <= AnimationConstants::MAX_BONES_IN_BATCH,
                               "m_boneCount <= AnimationConstants::MAX_BONES_IN_BATCH");
            v.boneIndex = mapped;
            m_boneVertices[mapped].push_back(index);
        } else {
            v.boneIndex = 0;
        }
        const auto label = faceLabels.find(v.faceLabelIndex);
        if (other.m_faceLabelCount > 1 && v.faceLabelIndex != 0 && label != faceLabels.end()) {
            uint8_t mapped = 0;
            SlotOf(m_faceLabelIDMap, label->second, m_faceLabelCount, AnimationConstants::MAX_LABELS_IN_BATCH, mapped);
            v.faceLabelIndex = mapped;
        } else {
            v.faceLabelIndex = 0;
        }
        // Halved to get the slot and doubled again when stored: 6 is slot 3 there, and if its id
        // has slot 5 here, 10 is written.
        const auto billboardLabel = billboardLabels.find(uint16_t(v.billboardLabelIndex2 / 2));
        if (other.m_billboardLabelCount > 1 && v.billboardLabelIndex2 != 0 && billboardLabel != billboardLabels.end()) {
            uint8_t mapped = 0;
            SlotOf(m_billboardLabelIDMap, billboardLabel->second, m_billboardLabelCount,
                    AnimationConstants::MAX_BILLBOARDLABELS_IN_BATCH, mapped);
            v.billboardLabelIndex2 = uint8_t(mapped * 2);
        } else {
            v.billboardLabelIndex2 = 0;
        }
        m_vertexDataBuffer.push_back(v);
    }
}

// Sets aside room for a whole combine so that repeated appends need not reallocate; 600 index
// positions mean 100 billboards. The contents and sizes stay as they are.
void BillboardBatch::Reserve(const BillboardBatchCombineHelper& helper) {
    m_vertexIndexBuffer.reserve(helper.GetIndexCount());
    m_faceHSL.reserve(helper.GetIndexCount() / 6);
    m_faceTransparency.reserve(helper.GetIndexCount() / 6);
    m_vertexDataBuffer.reserve(helper.GetVertexCount());
}

}  // namespace tvk::graphics
