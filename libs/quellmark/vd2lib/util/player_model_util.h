#pragma once
// The edits interface components make to the player model they show (the
// character designer and the equipment screens): a copy of the local
// player's model, an object worn, a colour chosen, the body type changed.
// Each works on the component's model; a component without one is logged
// and left alone. The component shows a player model by its model kind.
#include <memory>

#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark::vd2lib {

class PlayerModelUtil {
public:
    static constexpr int MODEL_KIND = 7;

    // A copy of the local player's model; without equipment, the local
    // player's base appearance in place of what it wears.
    static void SetPlayerModel(std::shared_ptr<PlayerModel>& model, const PlayerModel& local, bool withEquipment);
    // The object in its wear position; the positions it also covers empty.
    static void SetPlayerModelObj(std::shared_ptr<PlayerModel>& model, int objId);
    static void SetPlayerModelColour(std::shared_ptr<PlayerModel>& model, int group, int colour);
    // Back to the local player's body type: its base kit parts; another body
    // type: that type's default parts (and a jaw unless a helmet covers it).
    static void SetPlayerModelBodyType(std::shared_ptr<PlayerModel>& model, const PlayerModel* local, int bodyType);
    // A worn head object that covers neither of the two further positions'
    // jaw slot.
    static bool ModelHasHelmetThatDoesntCoverJaw(const PlayerModel& model);

    // The same on a component's own model; SetPlayerModel also makes the
    // component show it (model kind MODEL_KIND).
    static void SetPlayerModel(IfType& component, const PlayerModel& local, bool withEquipment);
    static void SetPlayerModelObj(IfType& component, int objId) { SetPlayerModelObj(component.m_playerModel, objId); }
    static void SetPlayerModelColour(IfType& component, int group, int colour) {
        SetPlayerModelColour(component.m_playerModel, group, colour);
    }
    static void SetPlayerModelBodyType(IfType& component, const PlayerModel* local, int bodyType) {
        SetPlayerModelBodyType(component.m_playerModel, local, bodyType);
    }

    // Interface components draw a player's chat head through this.
    static void InstallHeadModelSource();
};

}  // namespace tvk::quellmark::vd2lib
