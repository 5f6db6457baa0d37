#pragma once
// The players the player update keeps, by index: the table, the local
// player and its index, the level it is on, and what other players' chat is
// shown with (the public-chat filter, the restricted area). The client owns
// one; logic thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tvk::quellmark {

class Client;
class ClientEntity;
class ClientPlayer;
struct AppearanceRules;

class PlayerTable {
public:
    static constexpr int32_t MAX_PLAYERS = 2048;

    explicit PlayerTable(Client& client);
    PlayerTable(const PlayerTable&) = delete;
    PlayerTable& operator=(const PlayerTable&) = delete;

    // The player in a table slot, or null (also for an index outside it).
    ClientPlayer* GetPlayer(int32_t index) const;
    // A new player in the slot, replacing any.
    ClientPlayer& CreatePlayer(int32_t index);
    // Trigger 42 for the player, its scripted overlays gone, the slot empty.
    void DestroyPlayer(int32_t index);
    // What the player update reads appearances by: the server's version and
    // name space, and whether staff on the live worlds see hidden players.
    AppearanceRules GetAppearanceRules() const;
    // Starts a sequence on a player unless the running one has priority.
    static void TriggerPlayerAnim(ClientPlayer& player, int32_t sequence, int32_t delay);
    // The path tiles of a run from the player's tile to (x, z), all but the
    // last, as route points.
    static void InjectRoutePoints(ClientPlayer& player, int32_t x, int32_t z, uint8_t speed);
    // Every slot emptied (no triggers), the local player too.
    void ResetPlayers();
    ClientPlayer* GetLocalPlayer() const { return m_localPlayer.get(); }
    // The local player's index and the player in its slot.
    void SetLocalPlayer(int32_t index);
    // The index alone, before its slot is filled (the login's reply).
    void SetLocalPlayerIndex(int32_t index) { m_localPlayerIndex = index; }
    int32_t GetLocalPlayerIndex() const { return m_localPlayerIndex; }
    // The level the local player is on; ground picking is held to it.
    void SetPlayerLevel(int32_t level);
    int32_t GetPlayerLevel() const { return m_playerLevel; }
    // The build area moved by (dx, dz) tiles: every player moves the other way.
    void Shift(int32_t dx, int32_t dz);
    // Per tick: the players of the last update moved, trigger 49 for a
    // changed route length; their overhead chat counts down.
    void GlMovePlayers();
    void GlTimeoutPlayerChat();
    // Player option op (1 to 7) on the first player of the last update (not
    // the local player) whose display name equals name: ops 1, 4, 6 and 7
    // send their message, 2, 3 and 5 nothing; no such player is a chat line.
    void OpPlayer(int32_t op, const std::string& name);
    // The public-chat filter text scripts set: other players' filterable chat
    // that does not contain it is marked filtered.
    const std::string& GetPublicChatFilter() const { return m_publicChatFilter; }
    void SetPublicChatFilter(std::string filter) { m_publicChatFilter = std::move(filter); }
    // Set by the scene pass where overhead public chat is not shown.
    bool IsSpecialArea() const { return m_chatRestrictedArea; }
    void SetSpecialArea(bool restricted) { m_chatRestrictedArea = restricted; }
    // Whether a world tile lies in the areas where other players' chat is
    // held back: two fixed rectangles, less one cut-out of the first.
    static bool IsSpecialAreaTile(int32_t x, int32_t z);
    // The flag recomputed from the local player's world tile (the build
    // area's origin plus its fine position); cleared without a local player.
    bool UpdateSpecialArea(int32_t originX, int32_t originZ);

    // Finds players for the entity logic (the local player and face
    // targets): the table's own players unless a test installs another
    // lookup; an empty lookup finds none.
    using EntityLookup = std::function<ClientEntity*(int32_t index)>;
    void SetEntityLookup(EntityLookup lookup) { m_entityLookup = std::move(lookup); }
    ClientEntity* GetPlayerEntity(int32_t index) const;
    // Where the local player stands: its newest route tile (what area
    // sounds are heard from), its fine position and level; false while
    // there is no local player. The table's own local player unless a test
    // installs another source.
    struct LocalPlayerPlace {
        int32_t routeX = 0;
        int32_t routeZ = 0;
        int32_t fineX = 0;
        int32_t fineZ = 0;
        int32_t level = 0;
    };
    using LocalPlayerFn = std::function<bool(LocalPlayerPlace& place)>;
    void SetLocalPlayerSource(LocalPlayerFn source) { m_localPlayerSource = std::move(source); }
    bool GetLocalPlayerPlace(LocalPlayerPlace& place) const { return m_localPlayerSource && m_localPlayerSource(place); }

private:
    Client& m_client;
    std::array<std::shared_ptr<ClientPlayer>, MAX_PLAYERS> m_players;
    std::shared_ptr<ClientPlayer> m_localPlayer;
    int32_t m_localPlayerIndex = -1;
    int32_t m_playerLevel = 0;
    std::string m_publicChatFilter;
    bool m_chatRestrictedArea = false;
    EntityLookup m_entityLookup;
    LocalPlayerFn m_localPlayerSource;
};

}  // namespace tvk::quellmark
