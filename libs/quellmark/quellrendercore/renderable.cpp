/*
 * Writes draw list entries as vertices into the caller's buffer, with Renderable::Render choosing
 * by type and handing models to ModelRenderable::Render. The cursor is passed by value, so the
 * caller has to advance it by the counts in the returned output. DID_NOT_FIT comes back with zero
 * counts, which lets the same entry be rendered again into another buffer. For that reason a
 * temporary model stays in the map on those returns.
 */
#include "quellmark/quellrendercore/renderable.h"

#include "core/assert.h"
#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk {

RenderableOutput Renderable::Render(TriangleVertexData* out, uint32_t cursor, const RenderState& state,
                                    UploadedModels& models, uint32_t maxIndex) const {
    RenderableOutput output;
    switch (m_type) {
        case RenderableType::UISCENE_SETTINGS:
            output.mode = RenderableMode::UISCENE_SETTINGS;
            output.settings = m_settings;
            return output;
        case RenderableType::TRIANGLE:
            // Widened to 64 bits so that a cursor near the 32-bit limit cannot wrap. With maxIndex
            // 300, cursor 297 still fits and 298 does not.
            if (uint64_t(cursor) + 3 > maxIndex) {
                output.mode = RenderableMode::DID_NOT_FIT;
                return output;
            }
            for (int i = 0; i < 3; ++i) {
                out[cursor + uint32_t(i)] = m_triangle.vertices[i];
                output.blended = output.blended || m_triangle.vertices[i].opacity != 0xFF;
            }
            output.mode = RenderableMode::TRIANGLES;
            output.triangleVertCount = 3;
            return output;
        case RenderableType::MODEL:
            return m_model.Render(out, cursor, state, models, maxIndex);
    }
    return output;
}

RenderableOutput ModelRenderable::Render(TriangleVertexData* out, uint32_t cursor, const RenderState& state,
                                         UploadedModels& models, uint32_t maxIndex) const {
    RenderableOutput output;
    output.mode = RenderableMode::TRIANGLES;
    const auto found = models.find(modelId);
    // Zero vertices in TRIANGLES mode, so a missing model is not mistaken for a full buffer.
    if (found == models.end()) return output;
    Model& model = found->second;
    if (!model.FitsScratch()) {
        if (model.m_temporary) models.erase(found);
        return output;
    }
    const bool isEmptyChunk = cursor == 0;
    const auto fits = [&](uint64_t more) { return uint64_t(cursor) + more <= maxIndex; };
    if (!fits(uint64_t(model.m_faceCount) * 3)) {
        // At cursor 0 the buffer is already empty and another of the same size would not help, so
        // this trips unless the capacity is 0.
        TVK_ASSERT_MSG(!isEmptyChunk || maxIndex == 0, "%s", "!isEmptyChunk || maxOffset == 0");
        output.mode = RenderableMode::DID_NOT_FIT;
        return output;
    }
    model.TransformVertices(state.m_zoom, sinPitch, cosPitch, sinYaw, cosYaw, sinRot, cosRot, x, y, z, depthBias);
    if (outlineOnly) {
        model.DummySortTriangles();
    } else {
        model.SortTriangles(bucketCount, depthOffset, state);
    }
    const uint32_t n = model.RenderTriangles(cursor, out);
    output.triangleVertCount = n;
    output.tint = model.m_tint;
    output.blended = model.m_translucent;
    if (n > 0) {
        const RenderableMode decorated = outlineOnly ? RenderableMode::MODEL_OUTLINE_ONLY : RenderableMode::MODEL_DECORATED;
        uint32_t next = cursor + n;
        if (overlay.m_outlineWidth != 0) {
            output.mode = decorated;
            const uint32_t outline = model.GetNumOutlineVerts();
            if (!fits(uint64_t(n) + outline)) {
                TVK_ASSERT_MSG(!isEmptyChunk, "%s", "!isEmptyChunk");
                // Resetting drops the face count stored above, so the faces already written to the
                // buffer are not counted.
                output = RenderableOutput();
                output.mode = RenderableMode::DID_NOT_FIT;
                return output;
            }
            output.outlineVertCount =
                model.RenderOutline(next, out, state.m_zoom, overlay.m_outlineWidth, overlay.m_colour);
            next += output.outlineVertCount;
        }
        if (overlay.m_tintAlpha != 0) {
            output.mode = decorated;
            // Faces and outline count together here: after 30 face and 12 outline vertices, 42
            // plus the quad must fit.
            if (!fits(uint64_t(next - cursor) + Model::TINT_QUAD_VERTS)) {
                TVK_ASSERT_MSG(!isEmptyChunk, "%s", "!isEmptyChunk");
                output = RenderableOutput();
                output.mode = RenderableMode::DID_NOT_FIT;
                return output;
            }
            output.tintVertCount = model.Render2DAABB(next, out, state.m_zoom, overlay.m_tintAlpha, overlay.m_colour);
        }
    }
    // Has to come after the last use of model, a reference into the map that dangles once its
    // entry is erased.
    if (model.m_temporary) models.erase(found);
    return output;
}

}  // namespace tvk
