#pragma once
// A player as the client holds it: an entity with the appearance the server
// last sent (body slots, colours, base animations, name, levels, menu text),
// the overhead chat of the player update and the cached relations of the
// player to the local player's friend, friend-chat and clan lists. Players
// are made and dropped by the player update and live in the client's
// 2048-slot table. Logic thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

namespace vd2lib::social {
class ClanSettings;
}
namespace social {
class FriendChatChannel;
}
class FriendSystem;

// What decoding an appearance block depends on outside the block.
struct AppearanceRules {
    // Servers above major 212 send the twelve base slots too.
    int32_t serverMajorVersion = 216;
    vd2lib::social::NameSpace nameSpace = 0;
    // Staff of level 2 or more on the live environment see hidden players.
    bool seeHidden = false;
};

class ClientPlayer : public ClientEntity {
public:
    static constexpr int32_t MAX_PLAYERS = 2048;
    static constexpr size_t MAX_CHAT_PATTERN = 8;
    static constexpr int32_t RELATION_UNKNOWN = 0;
    static constexpr int32_t RELATION_YES = 1;
    static constexpr int32_t RELATION_NO = 2;
    // Slot 0 holding this value makes the player an NPC of the type that follows.
    static constexpr int32_t NPC_APPEARANCE = 65535;

    ClientPlayer() = default;

    // Reads an appearance block from its start. A block that does not read
    // to its end changes nothing and gives false.
    bool SetAppearance(GamePacket& block, const AppearanceRules& rules);
    bool HasAppearance() const { return m_displayName != nullptr && m_appearance != nullptr; }
    bool Ready() const override { return HasAppearance(); }
    // The footprint of the NPC type the player is drawn as, else 1.
    int32_t GetSize() const;

    // A step of the server's route: to or from off the build area the player
    // is put there at once; a run first walks the path to it
    // (Client::InjectRoutePoints).
    void AddToRoute(int32_t x, int32_t z, int8_t speed);
    void InstantMove(int32_t x, int32_t z);
    void AddRoutePoint(int32_t x, int32_t z, int8_t speed);

    // The relations, each worked out again after the next appearance.
    void RecalcIsOnlineFriend(const FriendSystem& friends);
    void RecalcIsFriendChat(const social::FriendChatChannel* channel);
    // clans: the local player's four clan settings slots (null when absent);
    // slot 2 does not count.
    void RecalcIsGroup(const std::array<const vd2lib::social::ClanSettings*, 4>& clans);
    bool IsGroup(const std::array<const vd2lib::social::ClanSettings*, 4>& clans);
    void ResetRelations() { m_onlineFriendState = m_friendChatState = m_clanState = RELATION_UNKNOWN; }

    const std::string& GetName() const;

    // The player's model at the loop cycle: posed by its sequence and its
    // movement sequence, tinted inside the tint window, with its spot
    // animations and, inside the merge window, the location model it is
    // merged with; empty without an appearance. Sets the player's height.
    shared_ptr<dash3d::ModelLit> GetTempModel(int loopCycle) override;
    // A location model merged into the player from start to before end (loop
    // cycles), centred at fine (x, z) and height y, covering the tiles
    // minX..maxX, minZ..maxZ.
    void SetMergedLocation(shared_ptr<dash3d::ModelLit> model, int32_t startCycle, int32_t endCycle, int32_t x,
                           int32_t y, int32_t z, int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ);
    bool IsMergedWithLocation(int32_t loopCycle) const {
        return m_mergeModel && m_mergeStartCycle <= loopCycle && loopCycle < m_mergeEndCycle;
    }

    int32_t m_index = -1;
    int32_t m_level = 0;
    int32_t m_overheadIcon1 = -1;
    int32_t m_overheadIcon2 = -1;
    int32_t m_team = 0;
    std::shared_ptr<vd2lib::social::DisplayName> m_displayName;
    std::shared_ptr<vd2lib::PlayerModel> m_appearance;
    int32_t m_combatLevel = 0;
    int32_t m_skillLevel = 0;
    bool m_hidden = false;
    std::string m_namePrefix;
    std::string m_nameSuffix;
    std::string m_afterLevel;
    int32_t m_onlineFriendState = RELATION_UNKNOWN;
    int32_t m_friendChatState = RELATION_UNKNOWN;
    int32_t m_clanState = RELATION_UNKNOWN;
    // A move that waits for the update's extended information.
    bool m_pendingMove = false;
    int32_t m_pendingX = 0;
    int32_t m_pendingZ = 0;
    // Overhead chat.
    int32_t m_chatColour = 0;
    int32_t m_chatEffect = 0;
    fixed_vector<uint8_t, MAX_CHAT_PATTERN> m_chatPattern;
    bool m_autoChat = false;
    bool m_chatFiltered = false;
    // No icons or hint arrow over the player, only its bars and name.
    bool m_markerStop = false;
    // The simplified form a crowd draws: no movement sequence, spot
    // animation or merged location.
    bool m_lowDetail = false;
    // The merged location model and where it stands.
    shared_ptr<dash3d::ModelLit> m_mergeModel;
    int32_t m_mergeStartCycle = 0;
    int32_t m_mergeEndCycle = 0;
    int32_t m_mergeX = 0;
    int32_t m_mergeY = 0;
    int32_t m_mergeZ = 0;
    int32_t m_mergeMinX = 0;
    int32_t m_mergeMinZ = 0;
    int32_t m_mergeMaxX = 0;
    int32_t m_mergeMaxZ = 0;

private:
    // A sequence that does not go on while walking stops.
    void CancelSequenceForMove();
};

}  // namespace tvk::quellmark
