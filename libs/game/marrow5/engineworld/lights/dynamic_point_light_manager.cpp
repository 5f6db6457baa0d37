/*
 * Keeps the lights in a vector sorted by id, which lets each lookup by id use a binary search.
 * SetLight and SetLightPosition copy a light's old world box before changing it, then AddMoveAABB
 * queues the area to refresh; DestroyLight queues the light's last box. The queue grows until
 * ClearAffectedAABBs is called. A light whose local position is exactly the origin counts as not
 * placed. Apart from HasLight, the calls that take an id assert that it exists, and change nothing
 * if it does not.
 */
#include "game/marrow5/engineworld/lights/dynamic_point_light_manager.h"

#include <algorithm>
#include <cfloat>

#include "core/assert.h"

namespace tvk::game {

namespace {

constexpr float kDynamicTileFine = 128.0f;
constexpr float kDynamicSquareFine = StaticPointLight::SQUARE_FINE_SIZE;
// Compared exactly with a light's position inside its map square. SetLight adds 64 to x and z, so
// even tile 0 stays clear of this value unless the offset cancels it.
const math::Vector3T<float> kDynamicOrigin(0.0f, 0.0f, 0.0f);

}  // namespace


// lower_bound gives the first id not below the one sought, so the match must still be checked:
// with ids 0, 2 and 5, a search for 3 lands on 5 and returns end().
std::vector<DynamicPointLightManager::Entry>::iterator DynamicPointLightManager::Find(int lightID) {
    auto it = std::lower_bound(m_lights.begin(), m_lights.end(), lightID,
                               [](const Entry& e, int id) { return e.first < id; });
    return it != m_lights.end() && it->first == lightID ? it : m_lights.end();
}

std::vector<DynamicPointLightManager::Entry>::const_iterator DynamicPointLightManager::Find(int lightID) const {
    // Casting const away is harmless here because the other overload only searches and modifies
    // nothing.
    return const_cast<DynamicPointLightManager*>(this)->Find(lightID);
}

// Queues no box, since a new light affects nothing until it is placed.
int DynamicPointLightManager::CreateLight() {
    const int id = m_nextID++;
    shared_ptr<StaticPointLight> light = StaticPointLight::Pool::MakeShared();
    light->SetDynamicID(id);
    // Ids only grow, so appending keeps the list sorted.
    m_lights.emplace_back(id, std::move(light));
    return id;
}

bool DynamicPointLightManager::HasLight(int lightID) const { return Find(lightID) != m_lights.end(); }

// The reference points into the vector, so creating or destroying lights can invalidate it; copy
// the pointer to keep the light. An unknown id yields a shared empty pointer when the assert does
// not stop the program.
const shared_ptr<StaticPointLight>& DynamicPointLightManager::GetLight(int lightID) const {
    static const shared_ptr<StaticPointLight> none;
    auto it = Find(lightID);
    TVK_ASSERT_MSG(it != m_lights.end(), "HasLight(lightID)");
    return it != m_lights.end() ? it->second : none;
}

void DynamicPointLightManager::DestroyLight(int lightID) {
    auto it = Find(lightID);
    TVK_ASSERT_MSG(it != m_lights.end(), "HasLight(lightID)");
    if (it == m_lights.end()) return;
    // The box must be read before the erase, which may release the last reference to the light.
    AddAffectedAABB(it->second->GetWorldAABB());
    m_lights.erase(it);
}

// Call this after the light has its new level, position and map square, with `oldBox` copied
// beforehand. An ordinary move queues one box around both places, so it also covers the ground
// between: a move from square 1 to square 4 touches 2 and 3 as well.
void DynamicPointLightManager::AddMoveAABB(StaticPointLight& light, bool wasUnplaced, const math::AABB& oldBox) {
    if (wasUnplaced) {
        AddAffectedAABB(light.GetWorldAABB());
    } else if (light.GetPosition() == kDynamicOrigin) {
        AddAffectedAABB(oldBox);
    } else {
        math::AABB both(light.GetWorldAABB());
        both.Union(oldBox);
        AddAffectedAABB(both);
    }
}

void DynamicPointLightManager::SetLight(int lightID, const CoordGrid& coord, float y,
                                        const math::Vector3T<float>& offset, int radius, int colour,
                                        float intensity, float attenuation, float backlightRatio,
                                        float shadowStrength) {
    auto it = Find(lightID);
    TVK_ASSERT_MSG(it != m_lights.end(), "HasLight(lightID)");
    if (it == m_lights.end()) return;
    StaticPointLight& light = *it->second;
    // Both values must be taken before the setters below overwrite the state they describe.
    const bool wasUnplaced = light.GetPosition() == kDynamicOrigin;
    const math::AABB oldBox(light.GetWorldAABB());

    light.SetLevel(coord.level);
    // Tiles count from the edge of the map square and 64 is half a tile, so local tile 3 gives 3 *
    // 128 + 64 = 448 before the offset.
    light.SetPosition(math::Vector3T<float>(float(coord.GetLocalX()) * kDynamicTileFine + 64.0f, y,
                                            float(coord.GetLocalZ()) * kDynamicTileFine + 64.0f) +
                      offset);
    light.SetUseTerrainHeight(false);
    // A negative radius would wrap to a huge grid; the record marks that invalid.
    light.SetRadiusGrid(uint32_t(std::max(radius, 0)), true);
    light.SetRGB(uint32_t(colour));
    light.SetFlickerType(1);
    light.SetIntensity(intensity);
    light.SetAttenuation(attenuation);
    light.SetBacklightRatio(backlightRatio);
    light.SetShadowsEnabled(shadowStrength > 0.0f);
    light.SetShadowStrength(shadowStrength);
    light.SetLightsLevelsAbove(true);
    light.SetLightsLevelsBelow(true);
    // The position set above is local to a map square, so the square has to be in place before
    // AddMoveAABB asks for the new world box.
    light.SetSourceMapSquare(int32_t(coord.GetMapSquareX()), int32_t(coord.GetMapSquareZ()));

    AddMoveAABB(light, wasUnplaced, oldBox);
}

void DynamicPointLightManager::SetLightPosition(int lightID, int level, const math::Vector3T<float>& worldPosition) {
    auto it = Find(lightID);
    TVK_ASSERT_MSG(it != m_lights.end(), "HasLight(lightID)");
    if (it == m_lights.end()) return;
    StaticPointLight& light = *it->second;

    const CoordGrid coord(level, worldPosition);
    // Takes the map square's corner off x and z to get the local position the record stores;
    // height is not relative to a square and passes through.
    const math::Vector3T<float> local =
        worldPosition - math::Vector3T<float>(float(coord.GetMapSquareX()) * kDynamicSquareFine, 0.0f,
                                              float(coord.GetMapSquareZ()) * kDynamicSquareFine);
    if (light.GetLevel() == level && light.GetPosition() == local) return;

    const bool wasUnplaced = light.GetPosition() == kDynamicOrigin;
    const math::AABB oldBox(light.GetWorldAABB());
    light.SetLevel(level);
    light.SetPosition(local);
    light.SetSourceMapSquare(int32_t(coord.GetMapSquareX()), int32_t(coord.GetMapSquareZ()));
    AddMoveAABB(light, wasUnplaced, oldBox);
}

// Lights go through DestroyLight so that each one's box is queued for refresh. Working from the
// back means no erase has to shift other entries.
void DynamicPointLightManager::ClearLights() {
    while (!m_lights.empty()) DestroyLight(m_lights.back().first);
    // Ids start again from 0, so an id kept from before the clear may later name a different
    // light.
    m_nextID = 0;
}

// A light whose box straddles two squares is returned for both. `out` is not emptied first, and
// the assert rejects a light already in it, so use a fresh list for each square.
void DynamicPointLightManager::GetLightsInMapSquare(LightList& out, int mapSquareX, int mapSquareZ) const {
    const math::AABB square(
        math::Vector3T<float>(float(mapSquareX) * kDynamicSquareFine, -FLT_MAX, float(mapSquareZ) * kDynamicSquareFine),
        math::Vector3T<float>(float(mapSquareX + 1) * kDynamicSquareFine, FLT_MAX, float(mapSquareZ + 1) * kDynamicSquareFine));
    for (const Entry& entry : m_lights) {
        if (!entry.second->GetWorldAABB().TestIntersection(square)) continue;
        TVK_ASSERT_MSG(std::find(out.begin(), out.end(), entry.second) == out.end(),
                       "eastl::find(pointLightListOut.begin(), pointLightListOut.end(), light.second) == "
                       "pointLightListOut.end()");
        out.push_back(entry.second);
    }
}

}  // namespace tvk::game
