/*
 * Draws lit models for the GPU renderer along two separate paths. ObjRender and ObjRenderOrthog
 * project the vertices on the logic thread into scratch arrays, then sort the faces and send them
 * one by one to the 3-D rasteriser. WorldRender instead culls a scene model by its bounding
 * cylinder, tests it against the mouse, uploads its geometry if needed and queues a small record
 * that names the model by its render id. Models drawn that way are held in a cache, and
 * PrepareRender, which also sets the current cycle, releases those left unused for 100 cycles.
 */
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"

#include <algorithm>

#include "core/assert.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"

namespace tvk::quellmark::dash3d {

namespace {

using Renderer = VYRModelLitRenderer;

// Guards the fixed per-vertex scratch arrays. Project and IsMousePointingInsideModel write them by
// vertex index, so both must pass this first.
bool Fits(const ModelLitImpl& ml) { return Renderer::FitsScratch(ml.m_modelId, ml.m_numPoints, ml.m_numFaces); }

// Textured faces, mapped or across their own corners, read view-space
// positions.
inline bool HasTextures(const ModelLitImpl& ml) { return ml.m_numT > 0 || ml.m_faceTexture; }

// Used by DrawFace to work out texture coordinates, in floats because the chained cross products
// grow quickly.
struct Vec3 {
    float x, y, z;
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

}  // namespace

// Scale 0 tells Project to use perspective. The test after the assert also keeps a Heptar model
// from reaching the cast when the assert does not stop the run.
void VYRModelLitRenderer::ObjRender(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z) {
    TVK_ASSERT_MSG(ml.IsForHeptar() == false, "%s", "ml.IsForHeptar() == false");
    if (ml.IsForHeptar()) return;
    Project(static_cast<ModelLitImpl&>(ml), pitch, yaw, roll, eyePitch, x, y, z, 0);
}

void VYRModelLitRenderer::ObjRenderOrthog(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y,
                                          int z, int scale) {
    TVK_ASSERT_MSG(ml.IsForHeptar() == false, "%s", "ml.IsForHeptar() == false");
    if (ml.IsForHeptar()) return;
    // Project reads scale 0 as perspective, so letting it through would draw the wrong kind of
    // view.
    if (scale == 0) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Not drawing an orthographic model view of scale 0");
        return;
    }
    Project(static_cast<ModelLitImpl&>(ml), pitch, yaw, roll, eyePitch, x, y, z, scale);
}

// Fills the scratch for every vertex and then draws from it. An offset is multiplied by the zoom
// and divided by the depth, or by the fixed scale in an orthographic view. With viewX 100 and zoom
// 512, depth 400 lands 128 pixels right of the origin, while scale 256 gives 200 at any depth.
void VYRModelLitRenderer::Project(ModelLitImpl& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                                  int scale) {
    // Either bounds state will do here, whereas WorldRender insists on state 1.
    if (ml.m_boundsState != 1 && ml.m_boundsState != 2) ml.CalcBoundingSphere();
    if (!Fits(ml)) return;
    const int zoom = m_pix3D->GetZoom(), xOrigin = m_pix3D->GetXOrigin(), yOrigin = m_pix3D->GetYOrigin();
    ProjectItemVertices(ml, pitch, yaw, roll, eyePitch, x, y, z, HasTextures(ml),
                        [&](int v, int viewX, int viewY, int depth) {
                            // A depth under one unit divides by 1; one behind the eye keeps its
                            // (negative) value, as the unsigned test of the depth always had it.
                            const int divisor = scale != 0 ? scale : (depth == 0 ? 1 : depth);
                            // The product is taken in 64 bits because the offset times the zoom
                            // can pass the int range before the division brings it down.
                            m_screenX[size_t(v)] = int(xOrigin + int64_t(viewX) * zoom / divisor);
                            m_screenY[size_t(v)] = int(yOrigin + int64_t(viewY) * zoom / divisor);
                            return scale != 0 ? depth : divisor;
                        });
    // Must come last: the facing test and DrawFace read the screen and view positions just
    // written.
    SortAndDraw(ml);
}

void VYRModelLitRenderer::SortAndDraw(ModelLitImpl& ml) {
    TVK_ASSERT(ml.IsForHeptar() == false);
    // Keeps a face only if its projected corners have a positive signed area, which drops back
    // faces and those seen edge on. Corners (10,10), (10,0), (0,0) give 100 and are drawn; the
    // reverse order gives -100. Points near the eye can project far off screen, hence the 64 bits.
    const auto facing = [&](int, int a, int b, int c) {
        const int64_t xA = m_screenX[size_t(a)], xB = m_screenX[size_t(b)], xC = m_screenX[size_t(c)];
        const int64_t yA = m_screenY[size_t(a)], yB = m_screenY[size_t(b)], yC = m_screenY[size_t(c)];
        return (xA - xB) * (yC - yB) - (xC - xB) * (yA - yB) >= 1;
    };
    SortAndDrawFaces(ml, ml.m_numFaces & 0xFFFF, facing, [&](int face) { DrawFace(ml, face); });
}

// Sends one face to the rasteriser from the scratch of the current model, so it is valid only
// after Project has run for that model.
void VYRModelLitRenderer::DrawFace(ModelLitImpl& ml, int face) {
    const int alpha = ml.m_faceAlpha ? uint8_t((*ml.m_faceAlpha)[uint64_t(face)]) : 0;
    // Alpha 0 is opaque; otherwise the value is turned round, so 200 becomes 56. It is set for
    // each face, or the last face's transparency would carry over.
    m_pix3D->SetTrans(alpha == 0 ? 0 : 256 - alpha);
    const int a = ml.m_point1[uint64_t(face)], b = ml.m_point2[uint64_t(face)], c = ml.m_point3[uint64_t(face)];
    const int xA = m_screenX[size_t(a)], xB = m_screenX[size_t(b)], xC = m_screenX[size_t(c)];
    const int yA = m_screenY[size_t(a)], yB = m_screenY[size_t(b)], yC = m_screenY[size_t(c)];
    const int cA = ml.m_colour1[uint64_t(face)], cB = ml.m_colour2[uint64_t(face)], cC = ml.m_colour3[uint64_t(face)];
    const int texture = ml.m_faceTexture ? (*ml.m_faceTexture)[uint64_t(face)] : -1;
    if (texture == -1) {
        // A third colour of -1 marks a flat face, whose one colour is in cA.
        if (cC == -1)
            m_pix3D->FlatTriangle(yA, yB, yC, xA, xB, xC, uint32_t(cA));
        else
            m_pix3D->GouraudTriangle(yA, yB, yC, xA, xB, xC, cA, cB, cC);
        return;
    }
    // Without a mapping entry the face's own corners span the texture: a gets (0,0), b (1,0) and c
    // (0,1).
    int p = a, m = b, n = c;
    const int mapping = ml.m_faceTexCoord ? int((*ml.m_faceTexCoord)[uint64_t(face)]) : -1;
    // Tested before the mask, since -1 & 0xFF would pass for entry 255.
    if (mapping != -1) {
        const int index = mapping & 0xFF;
        if (index >= ml.m_numT) return;
        p = ml.m_t1[uint64_t(index)], m = ml.m_t2[uint64_t(index)], n = ml.m_t3[uint64_t(index)];
        // The unsigned comparison turns away negative indices as well as those past the last
        // point. Such a face is not drawn.
        if (uint32_t(p) >= uint32_t(ml.m_numPoints) || uint32_t(m) >= uint32_t(ml.m_numPoints) ||
            uint32_t(n) >= uint32_t(ml.m_numPoints))
            return;
    }
    auto view = [this](int v) {
        return Vec3{float(m_viewX[size_t(v)]), float(m_viewY[size_t(v)]), float(m_viewZ[size_t(v)])};
    };
    // P is the texture's origin, M the point where u is 1 and N the point where v is 1.
    const Vec3 P = view(p), edgeM = view(m) - P, edgeN = view(n) - P;
    const Vec3 normal = edgeM.Cross(edgeN);
    // U lies in the mapping plane at right angles to edgeN, so moving along N leaves u alone; V
    // does the same for v. With edgeM (2,0,0) and edgeN (0,4,0), the normal is (0,0,8), U (32,0,0)
    // and mU 64, so a corner at (1,2,0) gets u = 32 / 64 = 0.5.
    const Vec3 U = edgeN.Cross(normal), V = edgeM.Cross(normal);
    const float mU = edgeM.Dot(U), nV = edgeN.Dot(V);
    float u[3], v[3];
    const int corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const Vec3 q = view(corners[i]) - P;
        // A degenerate mapping triangle spans nothing: its corner texel.
        u[i] = mU != 0.0f ? std::clamp(q.Dot(U) / mU, 0.0f, 1.0f) : 0.0f;
        // Unlike u, v is not clamped, so a corner beyond N gets more than 1.
        v[i] = nV != 0.0f ? q.Dot(V) / nV : 0.0f;
    }
    // A flat textured face uses cA at all three corners, so the -1 marker never reaches the
    // rasteriser as a colour.
    const int lB = cC == -1 ? cA : cB, lC = cC == -1 ? cA : cC;
    m_pix3D->TextureTriangleOpenGL(yA, yB, yC, xA, xB, xC, m_viewZ[size_t(a)], m_viewZ[size_t(b)], m_viewZ[size_t(c)],
                                   cA, lB, lC, u[0], u[1], u[2], v[0], v[1], v[2], texture);
}

bool ModelLitRenderer_drawModels = true;
// Running totals that these methods only add to. World renders and their time count just the
// models that reach the end of WorldRender, not those culled on the way.
int ModelLitRenderer_lastModelLitUploadTotal = 0;
int ModelLitRenderer_lastModelLitWorldRenderTotal = 0;
int64_t ModelLitRenderer_lastModelLitWorldRenderTotalNanos = 0;
int64_t ModelLitRenderer_lastCachedModelsTotal = 0;

// The cheap rejections come first, then picking, then upload and queueing. No vertex is projected
// here unless the mouse test needs it.
void VYRModelLitRenderer::WorldRender(ModelSource& source, int yaw, int sinEyePitch, int cosEyePitch, int sinEyeYaw,
                                      int cosEyeYaw, int relX, int relY, int relZ, long long typecode, int frameArg,
                                      RenderableOverlay&& overlay, bool highlightPass) {
    if (!ModelLitRenderer_drawModels) return;
    const uint64_t start = SystemTimer::GetTimeNS();
    shared_ptr<ModelLit> model = source.GetTempModel(frameArg);
    if (!model) return;
    TVK_ASSERT_MSG(!model->IsForHeptar(), "%s", "!tm->IsForHeptar()");
    if (model->IsForHeptar()) return;
    // Keeps the model alive for the whole call, and is what the cache stores to hold it beyond the
    // call.
    shared_ptr<ModelLitImpl> held = static_pointer_cast<ModelLitImpl>(model);
    ModelLitImpl& ml = *held;
    if (ml.m_boundsState != 1) ml.CalcBoundingCylinder();
    ml.CalcAABB(yaw);
    // Written before any culling, so the source's height is refreshed even when the model is out
    // of view.
    source.m_height = ml.m_height;

    const int radius = ml.m_radius;
    // The cylinder's reach along the view axis. With radius 100, level pitch and depth -60, far is
    // 40 and the model is dropped; at depth 400 far is 500 and it goes on.
    const int r = int((int64_t(radius) * cosEyePitch) >> 16);
    const int rz = Rot(relZ, cosEyeYaw, relX, -sinEyeYaw);
    const int depth = Rot(relY, sinEyePitch, rz, cosEyePitch);
    const int64_t far = int64_t(r) + depth;
    if (far <= 50 || depth >= m_pix3D->GetRenderDepth()) return;
    const int zoom = m_pix3D->GetZoom();
    const int64_t rx = int64_t(relZ) * sinEyeYaw + int64_t(relX) * cosEyeYaw;
    const int64_t rx16 = rx >> 16;
    // Bounds are relative to the projection origin. Dividing by the greatest depth gives an
    // off-centre edge its smallest offset, so a model is dropped only if even that is outside. For
    // rx16 400, radius 100, zoom 512 and far 500 the left edge is at 307, past a right bound of
    // 160.
    if ((rx16 - radius) * zoom / far >= m_pix3D->GetBoundRight()) return;
    if ((rx16 + radius) * zoom / far <= m_pix3D->GetBoundLeft()) return;
    const int64_t ry = int64_t(relY) * cosEyePitch - int64_t(rz) * sinEyePitch;
    const int64_t ry16 = ry >> 16;
    // Under a pitched eye the cylinder's round ends also spread up and down the screen by this
    // much. Screen y grows downwards, so height is taken off for the top and m_maxY added for the
    // bottom.
    const int64_t t = (int64_t(sinEyePitch) * radius) >> 16;
    const int64_t below = (int64_t(ml.m_maxY) * cosEyePitch) >> 16;
    const int64_t above = (int64_t(ml.m_height) * cosEyePitch) >> 16;
    if (zoom * (t + below + ry16) / far <= m_pix3D->GetBoundTop()) return;
    if (zoom * (ry16 - above - t) / far >= m_pix3D->GetBoundBottom()) return;

    // The highlight pass is left out, so a model drawn in both passes is not picked twice.
    if (!highlightPass && MousePickingHelper::IsMousePickingEnabled() &&
        MousePickingHelper::IsActiveEntityTypecode(typecode)) {
        bool hit;
        if (MousePickingHelper::m_useAABBMouseCheck) {
            hit = MousePickingHelper::IsMouseIntersectingModelAABB(ml, yaw, relX, relY, relZ, *this);
        } else {
            // The near side is held at 50 or more, which keeps the divisor positive when the
            // cylinder reaches past the eye.
            const int64_t nearDepth = std::max<int64_t>(int64_t(depth) - r, 50);
            const bool rightNear = rx16 >= 1, bottomNear = ry16 >= 1;
            // The side of the view the centre is on decides which depth each edge uses. With rx16
            // 200, radius 50, depth 400, r 50 and zoom 512, left is 150 * 512 / 450 = 170 and
            // right 250 * 512 / 350 = 365.
            const int64_t left = (rx16 - radius) * zoom / (rightNear ? far : nearDepth);
            const int64_t right = (rx16 + radius) * zoom / (rightNear ? nearDepth : far);
            const int64_t top = zoom * (ry16 - above - t) / (bottomNear ? far : nearDepth);
            const int64_t bottom = zoom * (t + below + ry16) / (bottomNear ? nearDepth : far);
            const int mx = MousePickingHelper::GetMouseScreenX() - m_pix3D->GetXOrigin();
            const int my = MousePickingHelper::GetMouseScreenY() - m_pix3D->GetYOrigin();
            hit = left < mx && mx < right && top < my && my < bottom;
        }
        if (hit && MousePickingHelper::IsAABBWithinMaxViewDistance(ml.CalcAABB(yaw), relX, relZ)) {
            // For object models the coarse hit is enough; others must also pass the test against
            // their projected points.
            if (ml.m_isObjModel ||
                IsMousePointingInsideModel(ml, yaw, sinEyePitch, cosEyePitch, sinEyeYaw, cosEyeYaw, relX, relY, relZ))
                MousePickingHelper::AddPickingEntity(typecode);
        }
    }

    // The face sort has a fixed number of depth buckets, and a model too deep for them is not
    // drawn.
    if (ml.m_boundDepthRange > DEPTH_BUCKETS - 1) return;
    // The queued record carries just the render id, so the geometry has to be sent before it.
    if (ml.m_needsUpload) UploadModel(ml);
    QuellRenderCore_ModelLitWorldRender(ml.m_renderId, typecode, ml.m_boundDepthRange, ml.m_boundReach, sinEyePitch,
                                        cosEyePitch, sinEyeYaw, cosEyeYaw, Sin(yaw), Cos(yaw), relX, relY, relZ, depth, false, highlightPass,
                                        overlay);
    if (!ml.m_isTemporary) {
        // A cycle of -1 means the model is not in the cache, so it is added once however often it
        // is drawn. Temporary models stay out.
        if (ml.m_lastUsedCycle == -1) m_cache.push_back(held);
        ml.m_lastUsedCycle = m_cycle;
    }
    ModelLitRenderer_lastModelLitWorldRenderTotalNanos += int64_t(SystemTimer::GetTimeNS() - start);
    ++ModelLitRenderer_lastModelLitWorldRenderTotal;
}

// Projects every vertex in full and leaves the hit test to the picking helper. It reuses the
// scratch arrays that Project fills, overwriting what they held.
bool VYRModelLitRenderer::IsMousePointingInsideModel(ModelLitImpl& ml, int yaw, int sinEyePitch, int cosEyePitch,
                                                     int sinEyeYaw, int cosEyeYaw, int relX, int relY, int relZ) {
    if (ml.m_boundDepthRange > DEPTH_BUCKETS - 1) return false;
    if (!Fits(ml)) return false;
    const int sinYaw = Sin(yaw), cosYaw = Cos(yaw);
    const int zoom = m_pix3D->GetZoom(), xOrigin = m_pix3D->GetXOrigin(), yOrigin = m_pix3D->GetYOrigin();
    for (int v = 0; v < ml.m_numPoints; ++v) {
        const EyeVertex e = WorldVertexToEye(ml.m_pointX[uint64_t(v)], ml.m_pointY[uint64_t(v)], ml.m_pointZ[uint64_t(v)],
                                             yaw, sinYaw, cosYaw, relX, relY, relZ, sinEyePitch, cosEyePitch,
                                             sinEyeYaw, cosEyeYaw);
        // depth16 has 16 fraction bits, so the limit is shifted to match. Vertices too near get
        // -1, -1 in place of a projection, which also avoids dividing by a zero or negative depth.
        if (e.depth16 < int64_t(NEAR_Z) << 16) {
            m_screenX[size_t(v)] = -1;
            m_screenY[size_t(v)] = -1;
        } else {
            const int64_t d = e.depth16 >> 16;
            // The origin is added here, unlike in WorldRender's box, where it is taken off the
            // mouse position instead.
            m_screenX[size_t(v)] = int(xOrigin + int64_t(e.x) * zoom / d);
            m_screenY[size_t(v)] = int(yOrigin + int64_t(e.y) * zoom / d);
        }
    }
    return MousePickingHelper::DoesMouseIntersectModelPoints(ml, m_screenX.data(), m_screenY.data(), 5);
}

void VYRModelLitRenderer::QuellRenderCore_ModelLitWorldRender(int modelId, long long typecode, int depthRange,
                                                              int depthOffset, int sinEyePitch, int cosEyePitch,
                                                              int sinEyeYaw, int cosEyeYaw, int sinYaw, int cosYaw,
                                                              int relX, int relY, int relZ, int depth, bool pickTest,
                                                              bool highlightPass,
                                                              const RenderableOverlay& overlay) {
    ModelRenderable record;
    record.modelId = modelId;
    record.typeCode = typecode;
    record.bucketCount = depthRange;
    record.depthOffset = depthOffset;
    record.sinPitch = sinEyePitch;
    record.cosPitch = cosEyePitch;
    record.sinYaw = sinEyeYaw;
    record.cosYaw = cosEyeYaw;
    // sinYaw and cosYaw in the record belong to the eye; the model's own turn goes into sinRot and
    // cosRot. Both pairs are plain ints, so a swap would still compile.
    record.sinRot = sinYaw;
    record.cosRot = cosYaw;
    record.x = relX;
    record.y = relY;
    record.z = relZ;
    record.depthBias = depth;
    record.pickTest = pickTest;
    record.outlineOnly = highlightPass;
    record.overlay = overlay;
    QuellRenderCore_LogicThread_JavaStyle::Instance().ModelLitWorldRender(record);
}

// Lends raw pointers into the model's arrays, so the result is good only while the model lives and
// its arrays stay as they are. Optional arrays the model lacks are passed as null.
Model::Source VYRModelLitRenderer::GetUploadSource(const ModelLitImpl& ml) {
    Model::Source s;
    s.id = ml.m_renderId;
    s.vertexCount = ml.m_numPoints;
    s.faceCount = ml.m_numFaces;
    s.texturedFaceCount = ml.m_numT;
    s.temporary = ml.m_isTemporary;
    s.vertexX = ml.m_pointX.data();
    s.vertexY = ml.m_pointY.data();
    s.vertexZ = ml.m_pointZ.data();
    s.faceA = ml.m_point1.data();
    s.faceB = ml.m_point2.data();
    s.faceC = ml.m_point3.data();
    s.colourA = ml.m_colour1.data();
    s.colourB = ml.m_colour2.data();
    s.colourC = ml.m_colour3.data();
    s.textureP = ml.m_t1.data();
    s.textureM = ml.m_t2.data();
    s.textureN = ml.m_t3.data();
    s.faceAlpha = ml.m_faceAlpha ? ml.m_faceAlpha->data() : nullptr;
    s.faceTexture = ml.m_faceTexture ? ml.m_faceTexture->data() : nullptr;
    s.faceTextureSpace = ml.m_faceTexCoord ? ml.m_faceTexCoord->data() : nullptr;
    s.facePriority = ml.m_facePriority ? ml.m_facePriority->data() : nullptr;
    s.tint = TintMode{ml.m_tintHue, ml.m_tintSaturation, ml.m_tintLightness, ml.m_tintAmount};
    s.tintFaceCount = ml.m_tintFaceCount;
    return s;
}

void VYRModelLitRenderer::UploadModel(ModelLit& model) {
    TVK_ASSERT_MSG(model.IsForHeptar() == false, "%s", "ml.IsForHeptar() == false");
    if (model.IsForHeptar()) return;
    ModelLitImpl& ml = static_cast<ModelLitImpl&>(model);
    ++ModelLitRenderer_lastModelLitUploadTotal;
    QuellRenderCore_LogicThread_JavaStyle::Instance().UploadModel(GetUploadSource(ml));
    // Cleared so that later draws skip the upload; PrepareRender sets it again when it releases
    // the model.
    ml.m_needsUpload = false;
}

// Only tells the render core to drop the id. The model's own cycle and upload flag are left to the
// caller, as PrepareRender does.
void VYRModelLitRenderer::DestroyModel(ModelLit& model) {
    TVK_ASSERT_MSG(model.IsForHeptar() == false, "%s", "ml.IsForHeptar() == false");
    if (model.IsForHeptar()) return;
    QuellRenderCore_LogicThread_JavaStyle::Instance().DestroyModel(static_cast<ModelLitImpl&>(model).m_renderId);
}

// Sets the cycle that WorldRender stamps on the models it draws, so it has to run before the draws
// of that cycle.
void VYRModelLitRenderer::PrepareRender(int cycle) {
    m_cycle = cycle;
    ModelLitRenderer_lastCachedModelsTotal = int64_t(m_cache.size());
    // A model last drawn in cycle 50 is kept at 149 and released at 150.
    auto expired = [&](const shared_ptr<ModelLitImpl>& ml) { return ml->m_lastUsedCycle <= cycle - 100; };
    for (const shared_ptr<ModelLitImpl>& ml : m_cache) {
        if (!expired(ml)) continue;
        DestroyModel(*ml);
        // The -1 both marks the entry for removal below and lets WorldRender cache the model
        // again. With the upload flag set, its next draw sends the geometry afresh.
        ml->m_lastUsedCycle = -1;
        ml->m_needsUpload = true;
    }
    // Done after the loop, because erasing may drop the last reference to a model whose render id
    // was still needed there.
    m_cache.erase(std::remove_if(m_cache.begin(), m_cache.end(),
                                 [](const shared_ptr<ModelLitImpl>& ml) { return ml->m_lastUsedCycle == -1; }),
                  m_cache.end());
}

}  // namespace tvk::quellmark::dash3d
