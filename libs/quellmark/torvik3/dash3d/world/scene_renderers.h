#pragma once
// What the classic scene traversal draws through, whichever rasteriser is
// behind it: the software one or the GPU one. The world renderer draws the
// ground and the highlights laid on it and reaches the model renderer, which
// draws the scene's models; both are templates over their rasteriser
// (WorldRenderer, ModelLitRenderer) and derive from these interfaces, so the
// traversal does not depend on which it is given.
#include "quellmark/quellrendercore/renderable.h"

namespace tvk::quellmark::dash3d {

class world;
class Ground;
class ModelLit;
class ModelSource;

class SceneModelRenderer {
public:
    virtual ~SceneModelRenderer() = default;

    virtual void ObjRender(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z) = 0;
    virtual void ObjRenderOrthog(ModelLit& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                                 int distance) = 0;
    virtual void WorldRender(ModelSource& source, int yaw, int sinEyePitch, int cosEyePitch, int sinEyeYaw,
                             int cosEyeYaw, int relX, int relY, int relZ, long long typecode, int tempArg,
                             RenderableOverlay&& overlay, bool flag) = 0;
    virtual void UploadModel(ModelLit& ml) = 0;
    virtual void DestroyModel(ModelLit& ml) = 0;
};

class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;

    virtual SceneModelRenderer* GetSceneModelRenderer() = 0;
    virtual void PrepareRender(int) {}
    virtual void RenderQuickGround(const world& w, int a, int b, int c, int d, int e, int f, int g, int h, int i,
                                   int j, int k, int l, int m) = 0;
    virtual void RenderGround(const world& w, const Ground& ground, int a, int b, int c, int d, int e, int f,
                              int g) = 0;

    // One 128 x 128 square of ground at minimum corner (fineX, fineZ) of a
    // level: filled with colour at alpha when alpha > 0, the sides of
    // edgeMask (1 the south side, 2 east, 4 north, 8 west) outlined when
    // outlineWidth > 0.
    virtual void RenderSquareOverGround(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int fineX,
                                        int fineZ, int edgeMask, int outlineWidth, int colour, int alpha) = 0;

    // A highlight over width x length whole tiles from (tileX, tileZ).
    void RenderGroundOverlayGrid(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int tileX,
                                 int tileZ, int width, int length, bool showInsideEdges, int outlineWidth, int colour,
                                 int alpha) {
        RenderOverlaySquares(w, level, sinX, cosX, sinY, cosY, tileX * 128, tileZ * 128, width, length,
                             showInsideEdges, outlineWidth, colour, alpha);
    }
    // The same block of squares centred on a fine position, not aligned to
    // the tiles.
    void RenderGroundOverlayFine(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int fineX,
                                 int fineZ, int width, int length, bool showInsideEdges, int outlineWidth, int colour,
                                 int alpha) {
        RenderOverlaySquares(w, level, sinX, cosX, sinY, cosY, fineX - width * 64, fineZ - length * 64, width, length,
                             showInsideEdges, outlineWidth, colour, alpha);
    }

private:
    // Only the outer boundary is outlined unless inside edges are shown.
    void RenderOverlaySquares(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int minX, int minZ,
                              int width, int length, bool showInsideEdges, int outlineWidth, int colour, int alpha) {
        for (int i = 0; i < width; ++i) {
            for (int j = 0; j < length; ++j) {
                int mask = 15;
                if (!showInsideEdges) {
                    mask = (i == 0 ? 8 : 0) | (i == width - 1 ? 2 : 0) | (j == 0 ? 1 : 0) | (j == length - 1 ? 4 : 0);
                }
                RenderSquareOverGround(w, level, sinX, cosX, sinY, cosY, minX + i * 128, minZ + j * 128, mask,
                                       outlineWidth, colour, alpha);
            }
        }
    }
};

}  // namespace tvk::quellmark::dash3d
