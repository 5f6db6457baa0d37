#pragma once
// The point lights of a world that are made, moved and removed while it
// runs rather than loaded with a map square. Each is a light record with a
// dynamic id; the manager hands out the ids, changes the records and keeps
// the world boxes that each change touched, so the world can ask exactly
// those map squares to refresh their dynamic lights once a tick.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/marrow5/scene/static_point_light.h"
#include "game/shared/coord.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class DynamicPointLightManager {
public:
    using LightList = std::vector<shared_ptr<StaticPointLight>>;

    // Ids count up from 0 and are used once until ClearLights.
    int CreateLight();
    void DestroyLight(int lightID);
    bool HasLight(int lightID) const;
    const shared_ptr<StaticPointLight>& GetLight(int lightID) const;

    // Places the light at the centre of its tile plus the offset, lighting a
    // square of tiles `radius` out; shadows are on for any strength above 0.
    void SetLight(int lightID, const CoordGrid& coord, float y, const math::Vector3T<float>& offset, int radius,
                  int colour, float intensity, float attenuation, float backlightRatio, float shadowStrength);
    // Moves the light to a world position on a level; the same place again
    // is no change.
    void SetLightPosition(int lightID, int level, const math::Vector3T<float>& worldPosition);
    void ClearLights();

    // Appends, in id order, the lights whose world box touches the square at
    // any height.
    void GetLightsInMapSquare(LightList& out, int mapSquareX, int mapSquareZ) const;

    void AddAffectedAABB(const math::AABB& box) { m_affectedAABBs.push_back(box); }
    const std::vector<math::AABB>& GetAffectedAABBs() const { return m_affectedAABBs; }
    void ClearAffectedAABBs() { m_affectedAABBs.clear(); }

private:
    using Entry = std::pair<int, shared_ptr<StaticPointLight>>;

    std::vector<Entry>::iterator Find(int lightID);
    std::vector<Entry>::const_iterator Find(int lightID) const;
    // What a move from `oldBox` touched: only the new box for a light never
    // placed, only the old one for a light taken back to the origin.
    void AddMoveAABB(StaticPointLight& light, bool wasUnplaced, const math::AABB& oldBox);

    std::vector<Entry> m_lights;  // sorted by id
    std::vector<math::AABB> m_affectedAABBs;
    int m_nextID = 0;
};

}  // namespace tvk::game
