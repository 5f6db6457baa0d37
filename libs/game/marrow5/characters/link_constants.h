#pragma once
// Whether something on a level is hidden by the render-level cut: only
// where roofs may come off over it (a remove-roof level, not -1), it stands
// above the level drawn and its roofs reach at least that level.
namespace tvk::game {

struct LinkConstants {
    static constexpr bool IsAffectedByMaxRenderLevel(int level, int maxRemoveRoofLevel, int maxRenderLevel) {
        return maxRemoveRoofLevel != -1 && maxRenderLevel < level && maxRemoveRoofLevel >= maxRenderLevel;
    }
};

}  // namespace tvk::game
