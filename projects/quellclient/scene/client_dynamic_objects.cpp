// The client's per-frame passes over its projectiles and map animations.
#include "quellclient/client/client.h"

namespace tvk::quellmark {

namespace {

// The client's NPCs and players as the projectile pass follows them: n > 0
// the NPC in slot n - 1, n < 0 the player in slot -n - 1.
class ClientSceneEntities final : public SceneEntities {
public:
    // Keeps a reference to the client, which must therefore outlive this object.
    explicit ClientSceneEntities(const Client& client) : m_client(client) {}
    bool GetEntityPosition(int32_t entity, int32_t& x, int32_t& z) const override {
        // Declared outside the branch so that the NPC stays alive while found points into it.
        shared_ptr<ClientNpc> npc;
        const ClientEntity* found = nullptr;
        // Entity 5 looks up NPC slot 4 and entity -1 looks up player slot 0; 0 belongs to neither
        // side and ends as not found.
        if (entity > 0) {
            npc = m_client.GetNpc(entity - 1);
            found = npc.get();
        } else if (entity < 0) {
            found = m_client.GetPlayerEntity(-entity - 1);
        }
        // x and z stay untouched here, so a caller may read them only after a true result.
        if (found == nullptr) return false;
        x = found->m_x;
        z = found->m_z;
        return true;
    }
    int32_t GetAvH(int32_t x, int32_t z, int32_t level) const override { return m_client.GetAvH(x, z, level); }

private:
    const Client& m_client;
};

}  // namespace

void Client::DrawDynamicObjects(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene) {
    GdmAddProjectiles(currentLevel, entities, scene);
    GdmAddMapAnim(currentLevel, scene);
}

void Client::GdmAddProjectiles(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene) {
    // The cycle and the tick count are read once before the pass, so the projectiles in it are all
    // drawn against the same moment.
    const int32_t now = m_loopCycle;
    const int32_t ticks = m_gameSession.m_ticksSinceDraw;
    RunDynamicPass(m_projectiles,
                   [&](ClientProj& proj) { return proj.DrawPass(currentLevel, now, ticks, entities, scene); });
}

void Client::GdmAddProjectiles(int32_t currentLevel, DynamicObjectSink& scene) {
    // The adapter lives on the stack for this one pass, so nothing may hold on to it afterwards.
    const ClientSceneEntities entities(*this);
    GdmAddProjectiles(currentLevel, entities, scene);
}

void Client::GdmAddMapAnim(int32_t currentLevel, DynamicObjectSink& scene) {
    const int32_t now = m_loopCycle;
    const int32_t ticks = m_gameSession.m_ticksSinceDraw;
    RunDynamicPass(m_mapSpotAnims, [&](MapSpotAnim& anim) { return anim.DrawPass(currentLevel, now, ticks, scene); });
}

}  // namespace tvk::quellmark
