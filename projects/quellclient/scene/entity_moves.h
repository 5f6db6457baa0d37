#pragma once
// Every entity's tick, players and NPCs alike: walking the route the server
// sent (or a forced move), the bounds check, turning towards the target
// angle, choosing the base animation, stepping the sequences and spot
// animations frame by frame and dropping head bars whose time is over. It
// keeps no state of its own; logic thread only.
#include <cstdint>

namespace tvk::quellmark {

class Client;
class ClientEntity;

class EntityMoves {
public:
    explicit EntityMoves(Client& client) : m_client(client) {}

    // One entity's tick: its move, the bounds check, facing and animation.
    void GlMoveEntity(ClientEntity& entity);
    void GlExactMove1(ClientEntity& entity);
    void GlExactMove2(ClientEntity& entity);
    void GlRouteMove(ClientEntity& entity);
    // The remaining angle difference (0..2047) before the turn.
    int32_t GlEntityFace(ClientEntity& entity);
    void GlEntityAnim(ClientEntity& entity);

private:
    Client& m_client;
};

}  // namespace tvk::quellmark
