/*
 * Projects a model's vertices to the screen, decides which faces to keep, then rasterises those
 * from far to near. Item views go through ProjectObj and scene models through WorldRender; both
 * fill the inherited scratch arrays and meet in Render2, whose keep callback runs for the whole
 * model before the first face is drawn. Render3 then hands a face to DrawTriangle as it is, or by
 * way of Render3ZClip when it crosses the near plane. Bounds must be calculated and counts checked
 * before the vertex loops, since these write one scratch entry per vertex.
 */
#include "quellmark/torvik3/dash3d/render/software_model_lit_renderer.h"

#include <algorithm>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"

namespace tvk::quellmark::dash3d {

namespace {

using Renderer = SoftwareModelLitRenderer;

// Scalings and projections in 64 bits, as the turns are.
inline int Shift16(int64_t a, int64_t s) { return int((a * s) >> 16); }
// The product is formed in 64 bits before the division, which rounds towards zero; the divisor
// must not be 0. With origin 256, v -30, zoom 512 and divisor 100, -15360 / 100 gives -153, so the
// result is 103.
inline int Project(int origin, int v, int zoom, int divisor) { return int(origin + int64_t(v) * zoom / divisor); }

bool Fits(const ModelLitImpl& ml) { return Renderer::FitsScratch(ml.m_modelId, ml.m_numPoints, ml.m_numFaces); }

// Faces textured across their own corners read camera-space positions too,
// so those are kept whenever the model has textures, mapped or not.
inline bool HasTextures(const ModelLitImpl& ml) { return ml.m_numT > 0 || ml.m_faceTexture; }

}  // namespace

// Perspective item view: the distance of 0 passed on makes ProjectObj divide each vertex by its
// own depth.
void SoftwareModelLitRenderer::ObjRender(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y,
                                         int z) {
    TVK_ASSERT(ml.IsForHeptar() == false);
    if (ml.IsForHeptar()) return;
    ProjectObj(static_cast<ModelLitImpl&>(ml), pitch, yaw, roll, eyePitch, x, y, z, 0);
}

void SoftwareModelLitRenderer::ObjRenderOrthog(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x,
                                               int y, int z, int distance) {
    TVK_ASSERT(ml.IsForHeptar() == false);
    if (ml.IsForHeptar()) return;
    // A distance of 0 would select perspective in ProjectObj, so only positive distances go
    // through.
    if (distance <= 0) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Not drawing an orthographic model view at distance %d", distance);
        return;
    }
    ProjectObj(static_cast<ModelLitImpl&>(ml), pitch, yaw, roll, eyePitch, x, y, z, distance);
}

void SoftwareModelLitRenderer::ProjectObj(ModelLitImpl& ml, int pitch, int yaw, int roll, int eyePitch, int x,
                                          int y, int z, int distance) {
    // SortAndDrawFaces needs the depth range and reach of the bounds. Either state, 1 or 2, will
    // do here, whereas WorldRender accepts 1 alone.
    if (ml.m_boundsState != 1 && ml.m_boundsState != 2) ml.CalcBoundingSphere();
    if (!Fits(ml)) return;
    const int zoom = m_pix3D->GetZoom(), xOrigin = m_pix3D->GetXOrigin(), yOrigin = m_pix3D->GetYOrigin();
    ProjectItemVertices(ml, pitch, yaw, roll, eyePitch, x, y, z, HasTextures(ml),
                        [&](int v, int viewX, int viewY, int depth) {
                            // One divisor for the whole model keeps parts at different depths at
                            // the same scale; otherwise the vertex depth is the divisor and has to
                            // be positive.
                            const int divisor = distance > 0 ? distance : depth;
                            if (divisor <= 0) {
                                // Behind the eye: its faces are left out.
                                m_screenX[size_t(v)] = BEHIND;
                                m_screenY[size_t(v)] = 0;
                            } else {
                                m_screenX[size_t(v)] = Project(xOrigin, viewX, zoom, divisor);
                                m_screenY[size_t(v)] = Project(yOrigin, viewY, zoom, divisor);
                            }
                            // The true view depth is kept in the orthographic case too, where it
                            // had no part in the screen position.
                            return depth;
                        });
    // With clip false, a face with any corner marked BEHIND is dropped whole, never cut at the
    // near plane.
    Render2(ml, false, false, 0);
}

// Culls the model by its bounding cylinder, settles whether the mouse may be on it, projects its
// vertices and passes them to Render2. The local pointer keeps the model alive until the draw is
// over.
void SoftwareModelLitRenderer::WorldRender(ModelSource& source, int yaw, int sinEyePitch, int cosEyePitch,
                                           int sinEyeYaw, int cosEyeYaw, int relX, int relY, int relZ,
                                           long long typecode, int tempArg, RenderableOverlay&&, bool) {
    shared_ptr<ModelLit> mPtr = source.GetTempModel(tempArg);
    if (!mPtr) return;
    TVK_ASSERT(!mPtr->IsForHeptar());
    if (mPtr->IsForHeptar()) return;
    ModelLitImpl& ml = static_cast<ModelLitImpl&>(*mPtr);
    if (ml.m_boundsState != 1) ml.CalcBoundingCylinder();
    ml.CalcAABB(yaw);

    // The model's origin takes the same turns as its vertices do in WorldVertexToEye: x and y are
    // its place across and down the view, z its depth, from which vertex depths are later
    // measured.
    const int t = Rot(relZ, cosEyeYaw, relX, -sinEyeYaw);
    const int z = Rot(relY, sinEyePitch, t, cosEyePitch);
    const int x = Rot(relZ, sinEyeYaw, relX, cosEyeYaw);
    const int y = Rot(relY, cosEyePitch, t, -sinEyePitch);
    const int r = ml.m_radius, h = ml.m_height, zoom = m_pix3D->GetZoom();
    const int rCos = Shift16(r, cosEyePitch), rSin = Shift16(r, sinEyePitch), hCos = Shift16(h, cosEyePitch);
    const int64_t far = int64_t(z) + rCos;
    // The far side of the cylinder has to lie beyond the near plane at 50. With z 20, an rCos of
    // 30 gives 50 and is culled, while 31 gives 51 and passes. This also keeps the divisor of the
    // four edges below positive.
    if (far < 51 || z >= m_pix3D->GetRenderDepth()) return;
    auto edge = [zoom](int64_t v, int64_t depth) { return int(v * zoom / depth); };
    // Edges are relative to the projection origin. Dividing by the far depth pulls them towards
    // the centre, so the cull errs on the side of drawing: an x - r of 250 at zoom 512 gives 256
    // at depth 500, but 320 at depth 400.
    int left = edge(int64_t(x) - r, far);
    if (left >= m_pix3D->GetBoundRight()) return;
    int right = edge(int64_t(x) + r, far);
    if (right <= m_pix3D->GetBoundLeft()) return;
    int bottom = edge(int64_t(y) + rSin, far);
    if (bottom <= m_pix3D->GetBoundTop()) return;
    // The model rises towards smaller y, so its height counts at the top edge and not at the
    // bottom one.
    int top = edge(int64_t(y) - rSin - hCos, far);
    if (top >= m_pix3D->GetBoundBottom()) return;
    // Checked after the culls, so a model out of view is not logged, but ahead of the first write
    // to the scratch arrays.
    if (!Fits(ml)) return;

    // View positions are needed for cutting faces at the near plane and for texturing. The
    // cylinder's least depth decides the first: z 200 less 60 for height and 90 for radius is 50,
    // so they are kept; at z 201 they are not, unless there are textures.
    const bool keepView = int64_t(z) - Shift16(h, sinEyePitch) - rCos < 51 || HasTextures(ml);

    bool pickFaces = false;
    if (MousePickingHelper::IsMousePickingEnabled() && MousePickingHelper::IsActiveEntityTypecode(typecode)) {
        bool hit;
        if (MousePickingHelper::m_useAABBMouseCheck) {
            hit = MousePickingHelper::IsMouseIntersectingModelAABB(ml, yaw, relX, relY, relZ, *this);
        } else {
            // The side of the box turned away from the screen centre is
            // nearer the eye, so it is projected at the near depth.
            const int64_t nearSide = int64_t(z) - rCos;
            // Held at 50 or more, so the division stays valid when the near side reaches behind
            // the eye.
            const int64_t nearDepth = nearSide < 51 ? 50 : nearSide;
            // Only the outer side moves. For x 100, r 50 and zoom 512, with depths 400 far and 300
            // near, right grows from 192 to 256 while left stays at 64.
            if (x >= 1)
                right = edge(int64_t(x) + r, nearDepth);
            else
                left = edge(int64_t(x) - r, nearDepth);
            if (y >= 1)
                bottom = edge(int64_t(y) + rSin, nearDepth);
            else
                top = edge(int64_t(y) - rSin - hCos, nearDepth);
            // The edges leave the projection origin out, so it is taken off the mouse position as
            // well.
            const int mx = MousePickingHelper::GetMouseScreenX() - m_pix3D->GetXOrigin();
            const int my = MousePickingHelper::GetMouseScreenY() - m_pix3D->GetYOrigin();
            hit = left < mx && mx < right && top < my && my < bottom;
        }
        if (hit) {
            // For an object model the box is enough to be picked; other models still have to be
            // hit on a face in Render2.
            if (ml.m_isObjModel)
                MousePickingHelper::AddPickingEntity(typecode);
            else
                pickFaces = true;
        }
    }

    // At yaw 0 WorldVertexToEye leaves the model's turn out, so these zeros are not used.
    const int sinYaw = yaw ? Sin(yaw) : 0, cosYaw = yaw ? Cos(yaw) : 0;
    const int xOrigin = m_pix3D->GetXOrigin(), yOrigin = m_pix3D->GetYOrigin();
    bool behind = false;
    for (int v = 0; v < ml.m_numPoints; ++v) {
        const EyeVertex e = WorldVertexToEye(ml.m_pointX[uint64_t(v)], ml.m_pointY[uint64_t(v)], ml.m_pointZ[uint64_t(v)],
                                             yaw, sinYaw, cosYaw, relX, relY, relZ, sinEyePitch, cosEyePitch,
                                             sinEyeYaw, cosEyeYaw);
        const int viewZ = int(e.depth16 >> 16);
        m_vertexDepth[size_t(v)] = Add(viewZ, -z);
        // Agrees with viewZ < 50: 50 is 3276800 in 16.16, and 3276799 shifts down to 49.
        // Render3ZClip can therefore repeat the test on the whole depth, and the projection below
        // divides by at least 50.
        if (e.depth16 < int64_t(NEAR_Z) << 16) {
            // The screen y keeps its old value: Render2 turns such a face aside before reading y,
            // and Render3ZClip takes screen positions from front corners only.
            m_screenX[size_t(v)] = BEHIND;
            behind = true;
        } else {
            m_screenX[size_t(v)] = Project(xOrigin, e.x, zoom, viewZ);
            m_screenY[size_t(v)] = Project(yOrigin, e.y, zoom, viewZ);
        }
        if (keepView) {
            m_viewX[size_t(v)] = e.x;
            m_viewY[size_t(v)] = e.y;
            m_viewZ[size_t(v)] = viewZ;
        }
    }
    Render2(ml, behind, pickFaces, typecode);
}

// The keep callback sets the clip flags of each face it accepts, and Render3 reads them back once
// the faces are sorted. The flags outlive the model, so every accepting path must write
// m_faceNearClipped, false included.
void SoftwareModelLitRenderer::Render2(ModelLitImpl& ml, bool clip, bool pick, long long typecode) {
    TVK_ASSERT(ml.IsForHeptar() == false);
    const int xClip3 = m_pix3D->GetXClip3();
    const auto keep = [&](int f, int a, int b, int c) {
        const int xA = m_screenX[size_t(a)], xB = m_screenX[size_t(b)], xC = m_screenX[size_t(c)];
        const bool anyBehind = xA == BEHIND || xB == BEHIND || xC == BEHIND;
        // A corner behind the near plane has no usable screen position, so facing is judged from
        // view positions. These faces return before the mouse test and are never picked.
        if (clip && anyBehind) {
            // Facing test in camera space: ((A - B) x (C - B)) . B > 0.
            const int64_t bx = m_viewX[size_t(b)], by = m_viewY[size_t(b)], bz = m_viewZ[size_t(b)];
            const int64_t ax = m_viewX[size_t(a)] - bx, ay = m_viewY[size_t(a)] - by, az = m_viewZ[size_t(a)] - bz;
            const int64_t cx = m_viewX[size_t(c)] - bx, cy = m_viewY[size_t(c)] - by, cz = m_viewZ[size_t(c)] - bz;
            const int64_t nx = ay * cz - az * cy, ny = az * cx - ax * cz, nz = ax * cy - ay * cx;
            if (nx * bx + ny * by + nz * bz <= 0) return false;
            m_faceNearClipped[size_t(f)] = true;
            return true;
        }
        if (anyBehind) return false;  // a vertex at or behind the eye of an item view
        const int yA = m_screenY[size_t(a)], yB = m_screenY[size_t(b)], yC = m_screenY[size_t(c)];
        // Tested ahead of the facing check, so faces turned away count too. Clearing pick adds the
        // entity at most once per model.
        if (pick && MousePickingHelper::IsMouseRoughlyInsideTriangle(yA, yB, yC, xA, xB, xC, 5)) {
            MousePickingHelper::AddPickingEntity(typecode);
            pick = false;
        }
        // Drops faces turned away or without area. Corners (10,0), (0,0), (0,10) give 100 and are
        // kept; (0,0), (10,0), (0,10) give -100 and are not.
        if ((int64_t(xA) - xB) * (int64_t(yC) - yB) + (int64_t(xB) - xC) * (int64_t(yA) - yB) <= 0) return false;
        m_faceNearClipped[size_t(f)] = false;
        m_faceHClip[size_t(f)] = xA < 0 || xB < 0 || xC < 0 || xA > xClip3 || xB > xClip3 || xC > xClip3;
        return true;
    };
    SortAndDrawFaces(ml, ml.m_numFaces, keep, [&](int face) { Render3(ml, face); });
}

void SoftwareModelLitRenderer::Render3(ModelLitImpl& ml, int face) {
    if (m_faceNearClipped[size_t(face)]) {
        Render3ZClip(ml, face);
        return;
    }
    m_pix3D->SetHClip(m_faceHClip[size_t(face)]);
    const int a = ml.m_point1[uint64_t(face)], b = ml.m_point2[uint64_t(face)], c = ml.m_point3[uint64_t(face)];
    // Vertex numbers are passed as negatives to tell them from clipped points: vertex 0 becomes -1
    // and vertex 7 becomes -8.
    DrawTriangle(ml, face, -1 - a, -1 - b, -1 - c);
}

// Cuts the face at depth 50 into a polygon in the clip arrays. One corner behind leaves four
// points, two behind leave three, and all three behind leave none.
void SoftwareModelLitRenderer::Render3ZClip(ModelLitImpl& ml, int face) {
    const int a = ml.m_point1[uint64_t(face)], b = ml.m_point2[uint64_t(face)], c = ml.m_point3[uint64_t(face)];
    const int corner[3] = {a, b, c};
    const int colour[3] = {ml.m_colour1[uint64_t(face)], ml.m_colour2[uint64_t(face)], ml.m_colour3[uint64_t(face)]};
    const int zoom = m_pix3D->GetZoom(), xOrigin = m_pix3D->GetXOrigin(), yOrigin = m_pix3D->GetYOrigin();
    int n = 0;
    auto front = [&](int i) {
        return m_viewZ[size_t(corner[i])] >= NEAR_Z;
    };
    auto take = [&](int i) {
        m_clipX[size_t(n)] = m_screenX[size_t(corner[i])];
        m_clipY[size_t(n)] = m_screenY[size_t(corner[i])];
        m_clipColour[size_t(n)] = colour[i];
        ++n;
    };
    // Where the edge from behind corner p to front corner q crosses the near
    // plane, from the reciprocal table; the depth difference is kept inside it.
    auto cross = [&](int p, int q) {
        const int vp = corner[p], vq = corner[q];
        const int zp = m_viewZ[size_t(vp)], zq = m_viewZ[size_t(vq)];
        const int64_t index = std::clamp<int64_t>(int64_t(zq) - zp, 0, 2047);
        // The fraction of the way from p to q in 16.16, shared by position and colour. From depth
        // 30 to 70 the plane lies 20/40 along, so f is about 32768.
        const int64_t f = int64_t(Pix3D::GetDivTable2()[size_t(index)]) * (NEAR_Z - int64_t(zp));
        const int64_t xp = m_viewX[size_t(vp)], yp = m_viewY[size_t(vp)];
        const int x = int(xp + (((m_viewX[size_t(vq)] - xp) * f) >> 16));
        const int y = int(yp + (((m_viewY[size_t(vq)] - yp) * f) >> 16));
        m_clipX[size_t(n)] = Project(xOrigin, x, zoom, NEAR_Z);
        m_clipY[size_t(n)] = Project(yOrigin, y, zoom, NEAR_Z);
        m_clipColour[size_t(n)] = int(colour[p] + (((int64_t(colour[q]) - colour[p]) * f) >> 16));
        ++n;
    };
    // Each corner in turn: itself when in front, else its crossings towards
    // the next corners that are (previous corner's edge first).
    static constexpr int kOrder[3][2] = {{2, 1}, {0, 2}, {1, 0}};
    for (int i = 0; i < 3; ++i) {
        if (front(i)) {
            take(i);
            continue;
        }
        // The order keeps the polygon's winding. With only corner 0 behind, the points are the
        // crossing towards 2, the crossing towards 1, then corners 1 and 2, which the fan below
        // splits correctly.
        for (int j : kOrder[i])
            if (front(j)) cross(i, j);
    }
    if (n < 3) return;
    const int xClip3 = m_pix3D->GetXClip3();
    bool hClip = false;
    // Worked out from the cut points, as Render2 sets no horizontal flag for these faces and a
    // crossing may land far off the screen.
    for (int i = 0; i < n; ++i) hClip = hClip || m_clipX[size_t(i)] < 0 || m_clipX[size_t(i)] > xClip3;
    m_pix3D->SetHClip(hClip);
    DrawTriangle(ml, face, 0, 1, 2);
    if (n == 4) DrawTriangle(ml, face, 0, 2, 3);
}

// Corners i >= 0 are points of the clipped polygon; -1 - v is model vertex v
// with the face's own colours.
void SoftwareModelLitRenderer::DrawTriangle(ModelLitImpl& ml, int face, int i0, int i1, int i2) {
    // The three indices are always of one kind, so the first speaks for all.
    const bool clipped = i0 >= 0;
    auto sx = [&](int i) { return clipped ? m_clipX[size_t(i)] : m_screenX[size_t(-1 - i)]; };
    auto sy = [&](int i) { return clipped ? m_clipY[size_t(i)] : m_screenY[size_t(-1 - i)]; };
    const int c1 = ml.m_colour1[uint64_t(face)], c3 = ml.m_colour3[uint64_t(face)];
    // A third colour of -1 marks a face drawn in its first colour throughout; faces with -2 were
    // passed over during sorting.
    const bool flat = c3 == -1;
    int shade[3];
    if (flat) {
        shade[0] = shade[1] = shade[2] = c1;
    } else if (clipped) {
        shade[0] = m_clipColour[size_t(i0)], shade[1] = m_clipColour[size_t(i1)], shade[2] = m_clipColour[size_t(i2)];
    } else {
        shade[0] = c1, shade[1] = ml.m_colour2[uint64_t(face)], shade[2] = c3;
    }
    // Set for every face, so one without alpha does not inherit the last face's. The cast reads a
    // stored -1 as 255.
    m_pix3D->SetTrans(ml.m_faceAlpha ? uint8_t((*ml.m_faceAlpha)[uint64_t(face)]) : 0);
    const int texture = ml.m_faceTexture ? (*ml.m_faceTexture)[uint64_t(face)] : -1;
    const int yA = sy(i0), yB = sy(i1), yC = sy(i2), xA = sx(i0), xB = sx(i1), xC = sx(i2);
    if (texture == -1) {
        if (flat)
            m_pix3D->FlatTriangle(yA, yB, yC, xA, xB, xC, Pix3D::GetColourTable()[uint32_t(c1) & 0xFFFF]);
        else
            m_pix3D->GouraudTriangle(yA, yB, yC, xA, xB, xC, shade[0], shade[1], shade[2]);
        return;
    }
    int p = ml.m_point1[uint64_t(face)], m = ml.m_point2[uint64_t(face)], n = ml.m_point3[uint64_t(face)];
    // 255 means the face's own corners span the texture; any other value picks a mapping triangle,
    // whose index and vertices are checked before use.
    const int mapping = ml.m_faceTexCoord ? uint8_t((*ml.m_faceTexCoord)[uint64_t(face)]) : 255;
    if (mapping != 255) {
        if (mapping >= ml.m_numT) return;
        p = ml.m_t1[uint64_t(mapping)], m = ml.m_t2[uint64_t(mapping)], n = ml.m_t3[uint64_t(mapping)];
        if (uint32_t(p) >= uint32_t(ml.m_numPoints) || uint32_t(m) >= uint32_t(ml.m_numPoints) ||
            uint32_t(n) >= uint32_t(ml.m_numPoints))
            return;
    }
    // The texture is placed by the view positions of whole model vertices, even when the triangle
    // drawn is a clipped piece, so cutting a face does not shift its texture.
    m_pix3D->TextureTriangle(yA, yB, yC, xA, xB, xC, shade[0], shade[1], shade[2], m_viewX[size_t(p)],
                             m_viewX[size_t(m)], m_viewX[size_t(n)], m_viewY[size_t(p)], m_viewY[size_t(m)],
                             m_viewY[size_t(n)], m_viewZ[size_t(p)], m_viewZ[size_t(m)], m_viewZ[size_t(n)], texture);
}

// Tests the triangle's bounding box, borders included, not the triangle itself: for corners (0,0),
// (10,0) and (0,10), the point (9,9) passes.
bool SoftwareModelLitRenderer::FastInsideTriangle(int x, int y, int yA, int yB, int yC, int xA, int xB, int xC) {
    if (y < yA && y < yB && y < yC) return false;
    if (y > yA && y > yB && y > yC) return false;
    if (x < xA && x < xB && x < xC) return false;
    return !(x > xA && x > xB && x > xC);
}

}  // namespace tvk::quellmark::dash3d
