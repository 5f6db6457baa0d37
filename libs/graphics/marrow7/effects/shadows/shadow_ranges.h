#pragma once
// How far from the camera a draw still receives shadows: the sun's cascades
// reach to the cascade manager's maximum shadow distance, the point lights'
// cube shadow maps to the point-light shadow manager's. Every gatherer that
// decides a draw's shadow effects asks here, so they all agree.
namespace tvk::graphics {

class EffectManager;
class MW7Core;

// The sun's cascades belong to the core's sun-shadow module; an effect
// manager of its own has none, and so no range.
float SunlightMaxShadowDistance(MW7Core& core, const EffectManager& effects);
// Whether a draw at `distance` lies inside the point lights' shadow range:
// the point-light shadow maps hold a light and the distance is below their
// shadow distance.
bool PointLightShadowsInRange(const EffectManager& effects, float distance);

}  // namespace tvk::graphics
