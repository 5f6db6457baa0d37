// Normal sharing between neighbouring models at the end of a map build: two
// wall sections that meet, or the pieces of a roof, would show a seam where
// their vertex normals disagree if each were lit alone.
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

// Pairs are shared through this pointer throughout, so assigning another function redirects walls,
// sprites and ground decor together.
world::SharePairFn world::m_sharePair = &ModelUnlit::ShareLight;

namespace {

// Null stands for both an empty pointer and a model that is not unlit, so callers need one test.
// The IsUnlit check is what makes the static cast valid.
ModelUnlit* Unlit(const shared_ptr<ModelSource>& model) {
    return model && model->IsUnlit() ? static_cast<ModelUnlit*>(model.get()) : nullptr;
}

// Replaces an unlit model by its lit form.
void LightInPlace(shared_ptr<ModelSource>& model, int32_t lightX, int32_t lightY, int32_t lightZ) {
    // There is no check here: the caller must have got a result from Unlit first. The holder's
    // reference to the unlit model is dropped, so a raw pointer taken from it must not be used
    // afterwards.
    model = static_cast<ModelUnlit&>(*model).LightWithPrepared(lightX, lightY, lightZ);
}

}  // namespace

// One pass is enough because tiles are visited in ascending level, x and z. A model first shares
// with neighbours that are still unlit and is then replaced by its lit form, so lighting has to
// come last: a lit model can no longer be paired.
void world::ShareLight(int32_t lightX, int32_t lightY, int32_t lightZ) {
    for (int32_t level = 0; level < m_levels; ++level)
        for (int32_t x = 0; x < m_sizeX; ++x)
            for (int32_t z = 0; z < m_sizeZ; ++z) {
                Square* s = Find(level, x, z);
                if (!s) continue;
                if (Wall* w = s->m_wall.get()) {
                    if (ModelUnlit* m1 = Unlit(w->m_model1)) {
                        ShareLightLoc(*m1, level, x, z, 1, 1);
                        if (ModelUnlit* m2 = Unlit(w->m_model2)) {
                            ShareLightLoc(*m2, level, x, z, 1, 1);
                            // Both models stand on the same tile, hence the zero offsets. The pair
                            // must be shared before either is lit.
                            m_sharePair(*m1, *m2, 0, 0, 0, false);
                            LightInPlace(w->m_model2, lightX, lightY, lightZ);
                        }
                        LightInPlace(w->m_model1, lightX, lightY, lightZ);
                    }
                }
                for (int32_t i = 0; i < s->m_spriteCount; ++i) {
                    Sprite* sprite = s->m_sprites[size_t(i)].get();
                    if (!sprite) continue;
                    ModelUnlit* m = Unlit(sprite->m_model);
                    if (!m) continue;
                    ShareLightLoc(*m, level, x, z, sprite->m_maxTileX - sprite->m_minTileX + 1,
                                  sprite->m_maxTileZ - sprite->m_minTileZ + 1);
                    LightInPlace(sprite->m_model, lightX, lightY, lightZ);
                }
                if (GroundDecor* gd = s->m_groundDecor.get()) {
                    if (ModelUnlit* m = Unlit(gd->m_model)) {
                        ShareLightGd(*m, level, x, z);
                        LightInPlace(gd->m_model, lightX, lightY, lightZ);
                    }
                }
            }
}

void world::ShareLightLoc(ModelUnlit& model, int32_t level, int32_t x, int32_t z, int32_t width, int32_t length) {
    const vd2lib::CoordGrid self(level, x, z);
    // The level above is searched in full, footprint included, since the scan has not reached it
    // yet: 3 by 3 tiles for a model of one tile.
    for (int32_t l = level; l <= level + 1 && l < m_levels; ++l) {
        // On its own level the model meets only the tiles east and north of
        // it, and those south of it but not south-west: the others have been
        // lit already, their pair shared from their side.
        const bool sameLevel = l == level;
        for (int32_t tx = sameLevel ? x : x - 1; tx <= x + width; ++tx)
            for (int32_t tz = z - 1; tz <= z + length; ++tz) {
                // A single-tile model at 5, 5 keeps 5, 6 and 6, 4 to 6, 6; it skips its own tile
                // and 5, 4, which the scan has passed.
                if (sameLevel && tx != x + width && tz != z + length && !(tz < z && tx != x)) continue;
                const Square* s = Find(l, tx, tz);
                if (!s) continue;
                const int32_t dy = GetTileAvgYDif(vd2lib::CoordGrid(l, tx, tz), self);
                if (const Wall* w = s->m_wall.get()) {
                    // Offsets run from centre to centre. For a model 2 tiles wide and a wall at x
                    // + 2, dx is 256 + 64 - 128 = 192.
                    const int32_t dx = (tx - x) * 128 + 64 - width * 64, dz = (tz - z) * 128 + 64 - length * 64;
                    if (ModelUnlit* m = Unlit(w->m_model1)) m_sharePair(model, *m, dx, dy, dz, sameLevel);
                    if (ModelUnlit* m = Unlit(w->m_model2)) m_sharePair(model, *m, dx, dy, dz, sameLevel);
                }
                for (int32_t i = 0; i < s->m_spriteCount; ++i) {
                    const Sprite* sprite = s->m_sprites[size_t(i)].get();
                    if (!sprite) continue;
                    ModelUnlit* m = Unlit(sprite->m_model);
                    if (!m) continue;
                    const int32_t w = sprite->m_maxTileX - sprite->m_minTileX + 1;
                    const int32_t len = sprite->m_maxTileZ - sprite->m_minTileZ + 1;
                    // The neighbour is measured from its own lowest tile, not from tx and tz, so
                    // its size counts too: width 1 beside width 2 at x + 1 gives 128 + 64 = 192.
                    m_sharePair(model, *m, (sprite->m_minTileX - x) * 128 + (w - width) * 64, dy,
                                (sprite->m_minTileZ - z) * 128 + (len - length) * 64, sameLevel);
                }
            }
    }
}

void world::ShareLightGd(ModelUnlit& model, int32_t level, int32_t x, int32_t z) {
    const vd2lib::CoordGrid self(level, x, z);
    // These are the four of the eight neighbours that the scan reaches later; the other four have
    // already shared their pair with this tile. At the map's edge the coordinates run outside it,
    // and Find is relied on to return null.
    static constexpr std::array<std::array<int32_t, 2>, 4> kNeighbours = {{{0, 1}, {1, -1}, {1, 0}, {1, 1}}};
    for (const auto& [ox, oz] : kNeighbours) {
        const Square* s = Find(level, x + ox, z + oz);
        if (!s || !s->m_groundDecor) continue;
        ModelUnlit* m = Unlit(s->m_groundDecor->m_model);
        if (!m) continue;
        const int32_t dy = GetTileAvgYDif(vd2lib::CoordGrid(level, x + ox, z + oz), self);
        m_sharePair(model, *m, ox * 128, dy, oz * 128, true);
    }
}

}  // namespace tvk::quellmark::dash3d
