/*
 * Turns a client's move and chat messages into player information updates for the local player.
 * Answer picks a decoder by message type and payload size, then hands over to MoveTo, WalkTo or
 * Chat; a jump or a chat line is encoded at once, while a walk is stored as a route that Tick
 * hands out one tile at a time. The tile, the route and the encoder are shared under one mutex.
 * The encoder carries its state from one update to the next, so updates belong on the wire in the
 * order they were encoded. SyncLogin puts everything back to the session's start when the login
 * count changes.
 */
#include "testworld/world_moves.h"


#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world_messages/social_messages.h"

namespace tvk::testworld {

namespace {

using quellmark::shared::ClientProt;
using quellmark::shared::ServerProt;

// Game messages of the plain chat type.
constexpr int32_t CHAT_GAME = 0;
// The farthest a near jump reaches each way.
constexpr int32_t NEAR_JUMP = 15;

}  // namespace

WorldMoves::WorldMoves(uint16_t localIndex, int32_t level, int32_t x, int32_t z, uint8_t staffLevel)
    : m_startLevel(level), m_startX(x), m_startZ(z), m_local(localIndex), m_level(level), m_x(x), m_z(z),
      m_staffLevel(staffLevel) {
    // The same opening block the login sent, so the encoder knows who is in
    // high resolution.
    (void)m_start.AbsolutePositions(localIndex, level, x, z);
    // The copy comes after the positions are coded, so the running encoder and the one kept for
    // Restart both start from the login's state.
    m_encoder = m_start;
}

WorldMoves::WorldMoves(const PlayerInfoEncoder& start, uint16_t localIndex, int32_t level, int32_t x, int32_t z,
                       uint8_t staffLevel)
    : m_start(start), m_startLevel(level), m_startX(x), m_startZ(z), m_encoder(start), m_local(localIndex),
      m_level(level), m_x(x), m_z(z), m_staffLevel(staffLevel) {}

// Takes the lock itself, so no caller may hold it: a std::mutex cannot be locked twice by one
// thread. The map, the log function and the login count stay as they are.
void WorldMoves::Restart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_encoder = m_start;
    m_level = m_startLevel;
    m_x = m_startX;
    m_z = m_startZ;
    m_steps.clear();
    // With an appearance set this becomes false and the next Tick sends it to the new session;
    // with none set it becomes true and Tick has nothing extra to send.
    m_appearanceSent = m_appearance.empty();
}

void WorldMoves::SetLocalAppearance(GameServer::Bytes appearance) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_appearance = std::move(appearance);
    m_appearanceSent = false;
}

void WorldMoves::SyncLogin(size_t logins) {
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Both the message handlers and the world's ticker report the count. Whichever comes first
        // sees the difference and restarts; the other finds the counts equal and leaves the new
        // session alone.
        restart = logins != m_loginsSeen;
        m_loginsSeen = logins;
    }
    // Runs after the block has released the lock, because Restart locks again.
    if (restart) Restart();
}

void WorldMoves::SetMap(std::shared_ptr<const FixtureMap> map, std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map = std::move(map);
    m_log = std::move(log);
}

size_t WorldMoves::PendingSteps() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_steps.size();
}

std::shared_ptr<WorldMoves> WorldMoves::InstallForEveryLogin(GameServer& server, const PlayerInfoEncoder& start,
                                                             uint16_t localIndex, int32_t level, int32_t x,
                                                             int32_t z, uint8_t staffLevel) {
    auto moves = std::make_shared<WorldMoves>(start, localIndex, level, x, z, staffLevel);
    // The handlers share ownership of the moves but hold the server by plain pointer, so the
    // server has to outlive them.
    GameServer* const on = &server;
    for (const int32_t type : {int32_t(ClientProt::TILE_DOUBLECLICK), int32_t(ClientProt::MOVE_MINIMAPCLICK),
                               int32_t(ClientProt::TELEPORT), int32_t(ClientProt::MOVE_GAMECLICK),
                               int32_t(ClientProt::MESSAGE_PUBLIC)})
        server.AnswerClientMessages(type, [moves, on](const GameServer::ClientMessage& m) {
            // A move of a later login starts from that login's session.
            moves->SyncLogin(on->Logins().size());
            return moves->Answer(m);
        });
    return moves;
}

std::shared_ptr<WorldMoves> WorldMoves::Install(GameServer& server, uint16_t localIndex, int32_t level, int32_t x,
                                                int32_t z, uint8_t staffLevel) {
    auto moves = std::make_shared<WorldMoves>(localIndex, level, x, z, staffLevel);
    // Game-view clicks and public chat get no handler here, and the login count is not followed,
    // so the moves run on as one session.
    for (const int32_t type : {int32_t(ClientProt::TILE_DOUBLECLICK), int32_t(ClientProt::MOVE_MINIMAPCLICK),
                               int32_t(ClientProt::TELEPORT)})
        server.AnswerClientMessages(type, [moves](const GameServer::ClientMessage& m) { return moves->Answer(m); });
    return moves;
}

int32_t WorldMoves::GetLevel() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_level;
}

int32_t WorldMoves::GetX() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_x;
}

int32_t WorldMoves::GetZ() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_z;
}

std::vector<std::pair<int32_t, GameServer::Bytes>> WorldMoves::Answer(const GameServer::ClientMessage& message) {
    const GameServer::Bytes& p = message.payload;
    if (message.type == ClientProt::TILE_DOUBLECLICK && p.size() == 4) {
        // Big-endian, with the level from bit 28, x from bit 14 and z in the low 14 bits. Bytes 03
        // 20 0C 80 give 0x03200C80: level 0, x 0xC80 = 3200, z 3200.
        const uint32_t packed = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        return MoveTo(int32_t(packed >> 28 & 3), int32_t(packed >> 14 & 0x3fff), int32_t(packed & 0x3fff));
    }
    if (message.type == ClientProt::MOVE_MINIMAPCLICK && p.size() >= 4) {
        // x high then low + 128, z low + 128 then high.
        const int32_t x = p[0] << 8 | uint8_t(p[1] - 128);
        // The cast to uint8_t wraps the subtraction back into a byte. For 3200 (0x0C80) the low
        // byte 128 arrives as 0: 0 - 128 wraps to 128, and 12 << 8 | 128 is 3200.
        const int32_t z = p[3] << 8 | uint8_t(p[2] - 128);
        // GetLevel takes and releases the lock before MoveTo takes it.
        return MoveTo(GetLevel(), x, z);
    }
    if (message.type == ClientProt::MOVE_GAMECLICK && p.size() == 5) {
        // x in the second transform (high, low + 128), z in the third (low
        // + 128, high), then the run mode, which a walk of one step a tick
        // leaves aside.
        const int32_t x = p[0] << 8 | uint8_t(p[1] - 128);
        const int32_t z = p[3] << 8 | uint8_t(p[2] - 128);
        return WalkTo(x, z);
    }
    if (message.type == ClientProt::MESSAGE_PUBLIC) return Chat(p);
    if (message.type == ClientProt::TELEPORT && p.size() == 9) {
        if (m_staffLevel < STAFF_TELEPORT_LEVEL)
            return {{ServerProt::MESSAGE_GAME, social::MessageGame(CHAT_GAME, std::nullopt, TELEPORT_REFUSED)}};
        // Level negated, z, the free-camera key, x low + 128 then high.
        const int32_t level = uint8_t(-p[0]) & 3;
        // The level above is negated within a byte, so level 1 arrives as 255 and wraps back to 1.
        // Bytes 3 to 6, the key, are skipped.
        const int32_t z = p[1] << 8 | p[2];
        const int32_t x = p[8] << 8 | uint8_t(p[7] - 128);
        return MoveTo(level, x, z);
    }
    // An unhandled type or a payload of the wrong size gets no answer and changes nothing.
    return {};
}

std::vector<std::pair<int32_t, GameServer::Bytes>> WorldMoves::WalkTo(int32_t x, int32_t z) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_map || m_level != 0) return {};
    // The route starts from the tile last sent to the client, so a click in the middle of a walk
    // continues from there.
    const std::vector<std::pair<int32_t, int32_t>> steps = m_map->Steps(m_x, m_z, x, z);
    // Replaces what was left of an earlier walk; an empty route therefore stops the player.
    m_steps.assign(steps.begin(), steps.end());
    if (m_log)
        m_log("player walks from " + std::to_string(m_x) + ", " + std::to_string(m_z) + " to " + std::to_string(x) +
              ", " + std::to_string(z) + " in " + std::to_string(steps.size()) + " steps");
    return {};
}

// Sends at most one update a tick. A waiting appearance and a walk step share it, which is why the
// step below is tested on its own and not as an else.
std::vector<std::pair<int32_t, GameServer::Bytes>> WorldMoves::Tick() {
    std::lock_guard<std::mutex> lock(m_mutex);
    PlayerInfoEncoder::Update update;
    if (!m_appearanceSent) {
        PlayerExtended extended;
        extended.appearance = m_appearance;
        update.extended = EncodeExtended(extended);
        m_appearanceSent = true;
    } else if (m_steps.empty()) {
        return {};
    }
    if (!m_steps.empty()) {
        const auto [x, z] = m_steps.front();
        m_steps.pop_front();
        update.kind = PlayerInfoEncoder::Update::Kind::WALK;
        // The update carries differences, so they are taken before m_x and m_z move on to the new
        // tile.
        update.dx = x - m_x;
        update.dz = z - m_z;
        m_x = x;
        m_z = z;
        if (m_log) m_log("player steps to " + std::to_string(x) + ", " + std::to_string(z));
    }
    return {{ServerProt::PLAYER_INFO, m_encoder.Encode({{int(m_local), update}})}};
}

std::vector<std::pair<int32_t, GameServer::Bytes>> WorldMoves::Chat(const GameServer::Bytes& p) {
    // Mode, colour, effect, the pattern's colour indices (colours 13 to 20
    // carry colour - 12 of them), the packed text, and for mode 3 a last
    // byte. Only public chat (mode 0) is heard around the player.
    if (p.size() < 4 || p[0] != 0) return {};
    // Colour 13 brings one index and colour 20 brings eight; other colours bring none.
    const size_t pattern = p[1] >= 13 && p[1] <= 20 ? size_t(p[1] - 12) : 0;
    // At least one byte of text must follow the indices. With colour 14 they are bytes 3 and 4,
    // the text starts at byte 5, and six bytes is the least accepted.
    if (p.size() < 3 + pattern + 1) return {};
    PlayerExtended::Chat chat;
    chat.colour = p[1];
    chat.effect = p[2];
    chat.pattern.assign(p.begin() + 3, p.begin() + long(3 + pattern));
    chat.packed.assign(p.begin() + long(3 + pattern), p.end());
    PlayerExtended extended;
    extended.chat = chat;
    PlayerInfoEncoder::Update said;
    said.extended = EncodeExtended(extended);
    // Decoding touches no shared state, so the lock is taken just for the log function and the
    // encoder.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_log) m_log("player says " + std::to_string(chat.packed.size()) + " packed bytes");
    return {{ServerProt::PLAYER_INFO, m_encoder.Encode({{int(m_local), said}})}};
}

std::vector<std::pair<int32_t, GameServer::Bytes>> WorldMoves::MoveTo(int32_t level, int32_t x, int32_t z) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The remaining steps were planned from the old tile. Left in place, the next Tick would send
    // a walk with the whole distance back to them as its step.
    m_steps.clear();
    PlayerInfoEncoder::Update jump;
    jump.kind = PlayerInfoEncoder::Update::Kind::JUMP;
    jump.dx = x - m_x;
    jump.dz = z - m_z;
    jump.levelChange = level - m_level;
    // Near covers -16 to 15 on each axis. From x 3200, tiles 3184 to 3215 are near, while 3183 and
    // 3216 make the jump far.
    jump.far = jump.dx < -NEAR_JUMP - 1 || jump.dx > NEAR_JUMP || jump.dz < -NEAR_JUMP - 1 || jump.dz > NEAR_JUMP;
    m_level = level;
    m_x = x;
    m_z = z;
    return {{ServerProt::PLAYER_INFO, m_encoder.Encode({{int(m_local), jump}})}};
}

}  // namespace tvk::testworld
