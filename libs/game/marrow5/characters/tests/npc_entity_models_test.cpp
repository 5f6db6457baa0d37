// An NPC's models beyond its type's own: a body handed over ready, the
// NPC's own body and head lists, how urgent its body build is, how a ray
// meets it and how far its look has loaded.
#include <gtest/gtest.h>

#include "game/marrow5/characters/npc_entity.h"
#include "game/marrow5/characters/tests/character_fixture.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_material.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::characters_test {
namespace {

using ModelRequest = game::BuildRequest<graphics::Model, game::BuildModelMain>;

constexpr graphics::RenderPassType STIPPLED_PASSES[] = {graphics::RenderPassType::GEOMETRY,
                                                          graphics::RenderPassType::FORWARD_LIGHTING};

class NPCEntityModelsTest : public CharacterFixture {
protected:
    shared_ptr<NPCEntity> Npc(int slot = 11) { return KeptNpc(slot); }
    // A wanderer standing at the tile in its built body.
    shared_ptr<NPCEntity> Standing(const CoordFine& at, int slot = 11) {
        shared_ptr<NPCEntity> npc = Npc(slot);
        npc->SetAppearanceNPC(WANDERER_NPC);
        npc->TeleportFine(at, true);
        EXPECT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
        return npc;
    }
    // The model's answer once it is no longer on its way.
    template <class Ask>
    const DataStatus* Settled(Ask ask) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        EXPECT_TRUE(Serve([&] {
            status = &ask();
            return status != &DataStatus::NOTLOADED;
        }));
        return status;
    }
    static bool AnyStipple(const graphics::Model& model) {
        for (const graphics::GeometryBatchInstancePtr& batch : model.GetBatchList()) {
            for (graphics::RenderPassType pass : STIPPLED_PASSES) {
                if (batch->GetMaterial().GetRenderPassEffect(pass).GetEffectList().Contains(
                        graphics::STIPPLE_TRANSPARENCY_CUTOUT))
                    return true;
            }
        }
        return false;
    }
};

// A body built elsewhere is the NPC's at once (its type's is not built),
// and the NPC shows it without the stipple cut-out the material asked for.
TEST_F(NPCEntityModelsTest, ABodyHandedOverIsShownWithoutItsStippleCutout) {
    shared_ptr<NPCEntity> first = Standing(Tile(-4, -4));
    ModelRequest built;
    ASSERT_EQ(&first->GetBodyModel(built), &DataStatus::READY);
    const shared_ptr<graphics::Model> body = built.GetObj();
    ASSERT_NE(body, nullptr);
    ASSERT_FALSE(body->GetBatchList().empty());
    for (const graphics::GeometryBatchInstancePtr& batch : body->GetBatchList()) {
        for (graphics::RenderPassType pass : STIPPLED_PASSES) {
            batch->GetMaterial().GetRenderPassEffect(pass).GetEffectList().Set(graphics::STIPPLE_TRANSPARENCY_CUTOUT,
                                                                              true);
        }
    }
    ASSERT_TRUE(AnyStipple(*body));

    shared_ptr<NPCEntity> second = Npc(12);
    second->SetAppearanceNPC(FADING_NPC);
    second->SetBodyModel(body);
    ModelRequest handed;
    EXPECT_EQ(&second->GetBodyModel(handed), &DataStatus::READY) << "before its type has loaded";
    EXPECT_EQ(handed.GetObj(), body);
    second->TeleportFine(Tile(4, 4), true);
    ASSERT_TRUE(Tick(*second, [&] { return second->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    const shared_ptr<graphics::Model>& shown = second->GetAnimatedModel().GetCurrentModel();
    EXPECT_EQ(shown->GetBatchList().size(), body->GetBatchList().size());
    EXPECT_FALSE(AnyStipple(*shown));
    second->GetBodyModel(handed);
    EXPECT_EQ(handed.GetObj(), body) << "the handed body is kept, not rebuilt from the type";
}

// The NPC's own model lists go to its type's builds: a body of a model the
// store lacks is missing, a head of the wanderer's model is built where the
// type has no head at all.
TEST_F(NPCEntityModelsTest, TheNpcsOwnModelListsAreWhatItsTypeBuilds) {
    shared_ptr<NPCEntity> headless = Npc(13);
    ModelRequest head;
    EXPECT_EQ(&headless->GetHeadModel(head), &DataStatus::NOTLOADED) << "no type yet";
    headless->SetAppearanceNPC(WANDERER_NPC);
    ASSERT_TRUE(Serve([&] { return headless->LoadNPCType(); }));
    EXPECT_EQ(Settled([&]() -> const DataStatus& { return headless->GetHeadModel(head); }), &DataStatus::READY);
    EXPECT_EQ(head.GetObj(), nullptr) << "the wanderer's type has no head models";

    headless->SetHeadCustomisation({WANDERER_MODEL}, {}, {});
    ASSERT_NE(headless->GetHeadCustomisation(), nullptr);
    EXPECT_FALSE(headless->GetHeadCustomisation()->IsBodyCustomisation());
    ASSERT_TRUE(Serve([&] { return &headless->GetHeadModel(head) == &DataStatus::READY && head.GetObj() != nullptr; }));

    shared_ptr<NPCEntity> odd = Npc(14);
    constexpr int ABSENT_MODEL = 999;
    odd->SetBodyCustomisation({ABSENT_MODEL}, {1.0f}, {math::Vector3(0.0f)}, {math::Vector3(0.0f)}, {{}}, {{}}, {}, {},
                              false, {});
    ASSERT_NE(odd->GetBodyCustomisation(), nullptr);
    EXPECT_TRUE(odd->GetBodyCustomisation()->IsBodyCustomisation());
    odd->SetAppearanceNPC(WANDERER_NPC);
    ASSERT_TRUE(Serve([&] { return odd->LoadNPCType(); }));
    ModelRequest body;
    EXPECT_EQ(Settled([&]() -> const DataStatus& { return odd->GetBodyModel(body); }), &DataStatus::MISSING);
}

// While a hit it shows lasts, the NPC's body is built before others'.
TEST_F(NPCEntityModelsTest, AShownHitMakesTheBodyBuildUrgent) {
    shared_ptr<NPCEntity> npc = Npc();
    EXPECT_EQ(npc->GetBodyModelPriority(100), NPCEntity::BODY_PRIORITY) << "no hits record yet";
    npc->ResetHitmarksAndHeadbars();
    EXPECT_EQ(npc->GetBodyModelPriority(100), NPCEntity::BODY_PRIORITY);
    npc->AddHitmark(0, 12, -1, -1, 100, 0);
    ASSERT_NE(npc->GetHitmarksAndHeadbars(), nullptr);
    unsigned expiry = 0;
    for (const Hitmark& hit : npc->GetHitmarksAndHeadbars()->GetHitmarks()) {
        if (hit.IsValid()) expiry = hit.GetExpiryTime();
    }
    ASSERT_GT(expiry, 100u);
    struct Case {
        unsigned tick;
        int priority;
    };
    for (const Case& c : {Case{100, NPCEntity::BODY_PRIORITY_HIT}, Case{expiry - 1, NPCEntity::BODY_PRIORITY_HIT},
                          Case{expiry, NPCEntity::BODY_PRIORITY}, Case{expiry + 500, NPCEntity::BODY_PRIORITY}}) {
        EXPECT_EQ(npc->GetBodyModelPriority(c.tick), c.priority) << c.tick;
    }
    npc->ResetHitmarksAndHeadbars();
    EXPECT_EQ(npc->GetBodyModelPriority(100), NPCEntity::BODY_PRIORITY) << "a fresh record has no hits";
}

// A ray meets the NPC only where its box stands in the world.
TEST_F(NPCEntityModelsTest, ARayMeetsTheNpcWhereItsBoxStands) {
    shared_ptr<NPCEntity> npc = Standing(Tile(2, -3));
    EXPECT_TRUE(npc->LineIntersectionSupport());
    const math::AABB& box = npc->GetWorldAABB();
    ASSERT_TRUE(box.IsValid());
    const V3 centre = (box.GetMin() + box.GetMax()) * 0.5f;
    const V3 above = centre + V3(0.0f, 2000.0f, 0.0f);
    const V3 below = centre - V3(0.0f, 2000.0f, 0.0f);
    const V3 aside(300.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        V3 start, end;
        bool hit;
    };
    const Case cases[] = {{"straight down through it", above, below, true},
                          {"along the ground into it", centre - V3(1000.0f, 0.0f, 0.0f), centre, true},
                          {"down beside it", above + aside, below + aside, false},
                          {"up, away from it", above, above + V3(0.0f, 500.0f, 0.0f), false},
                          {"no direction", above, above, false}};
    // Asked as the scene graph asks, through the entity base, so the NPC's
    // own test is the one that answers.
    const graphics::GraphEntity& asGraphEntity = *npc;
    for (const Case& c : cases) EXPECT_EQ(asGraphEntity.TestIntersection(c.start, c.end, 0), c.hit) << c.what;
}

// With a model, what has loaded is shared with what the world's loading
// waits for: textures and shaders each a part when the world counts them.
TEST_F(NPCEntityModelsTest, TheLoadProgressCountsWhatTheWorldsLoadingWaitsFor) {
    shared_ptr<NPCEntity> npc = Npc();
    EXPECT_EQ(npc->GetLoadProgress(), 1.0f) << "nothing asked for: nothing to load";
    npc->SetAppearanceNPC(WANDERER_NPC);
    npc->TeleportFine(Tile(-1, 3), true);
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    const shared_ptr<graphics::Model>& model = npc->GetAnimatedModel().GetCurrentModel();
    ASSERT_TRUE(Serve([&] { return model->TexturesReady(); }));
    const float shaders = model->ShadersReady() ? 1.0f : 0.0f;
    struct Case {
        bool textures, shaders;
        float progress;
    };
    for (const Case& c : {Case{false, false, 1.0f}, Case{true, false, 1.0f}, Case{false, true, (1.0f + shaders) / 2.0f},
                          Case{true, true, (2.0f + shaders) / 3.0f}}) {
        game::EntityLoadMetrics metrics;
        metrics.set(2);
        metrics.set(3, c.textures);
        metrics.set(4, c.shaders);
        m_world->Build(++m_tick, Corner(), metrics, 0);
        ASSERT_EQ(m_world->GetLoadingIncludesTextures(), c.textures);
        ASSERT_EQ(m_world->GetLoadingIncludesShaders(), c.shaders);
        EXPECT_FLOAT_EQ(npc->GetLoadProgress(), c.progress) << c.textures << c.shaders;
    }
}

// The developer's view of an NPC: over its lit pass, the text of what it is
// in pink and its box; the position drawing names the logical place in
// green and, while the drawn one lags, that one in red.
TEST_F(NPCEntityModelsTest, TheDeveloperTextSaysWhatTheNpcIsInTheLitPassOnly) {
    DebugPrimitiveCollectorBasic::Config config;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::CreateCollector("", config);
    shared_ptr<NPCEntity> npc = Standing(Tile(5, 6), 17);
    npc->SetHiddenByOtherEntity(false);
    NPCEntity::m_debugPrimitiveText = true;
    graphics::test::GatherView shadow(*m_core, {graphics::RenderPassType::SUN_SHADOW_CASCADE});
    npc->GatherDrawableElements(*shadow.queue, *m_core, math::Matrix44T<float>::IDENTITY, shadow.view,
                                m_core->GetEffectManager());
    EXPECT_TRUE(collector->GetTexts().empty()) << "a shadow view writes nothing";
    graphics::test::GatherView lit(*m_core, {graphics::RenderPassType::FORWARD_LIGHTING});
    npc->GatherDrawableElements(*lit.queue, *m_core, math::Matrix44T<float>::IDENTITY, lit.view,
                                m_core->GetEffectManager());
    NPCEntity::m_debugPrimitiveText = false;
    lit.queue->ClearAllGroupsInAllPasses();
    ASSERT_EQ(collector->GetTexts().size(), 1u);
    const auto& text = collector->GetTexts()[0];
    const int tileX = (int(npc->GetWorldPosition().x) / 128) & 63, tileZ = (int(npc->GetWorldPosition().z) / 128) & 63;
    EXPECT_EQ(text.m_Text.rfind("[NPC] 17 [0," + std::to_string(tileX) + "," + std::to_string(tileZ) + "] 3(Wanderer)", 0),
              0u)
        << text.m_Text;
    EXPECT_NE(text.m_Text.find("\nModel: extID=3, p="), std::string::npos) << text.m_Text;
    EXPECT_EQ(text.m_Text.find("MultiNPC"), std::string::npos);
    EXPECT_EQ(text.m_Data.m_Colour, 0xFFFF80FFu);
    ASSERT_EQ(collector->GetAABBs().size(), 1u);
    EXPECT_EQ(collector->GetAABBs()[0].m_Data.m_Colour, 0xFF4040FFu);

    collector->Clear();
    npc->DebugRenderPosition(0xFF0000FFu);
    ASSERT_EQ(collector->GetTexts().size(), 1u) << "standing: the two places are one";
    EXPECT_EQ(collector->GetTexts()[0].m_Text, "Server\n" + CoordFine(0, npc->GetTranslation()).ToString());
    collector->Clear();
    // A step of 50 units eases: the drawn place lags the logical one.
    npc->SetTranslation(npc->GetTranslation() + V3(50.0f, 0.0f, 0.0f));
    npc->DebugRenderPosition(0xFF0000FFu);
    ASSERT_EQ(collector->GetTexts().size(), 2u);
    EXPECT_EQ(collector->GetTexts()[0].m_Text.rfind("Server\n", 0), 0u);
    EXPECT_EQ(collector->GetTexts()[0].m_Data.m_Colour, 0xFF00C000u);
    EXPECT_EQ(collector->GetTexts()[1].m_Text.rfind("Apparent\n", 0), 0u);
    EXPECT_EQ(collector->GetTexts()[1].m_Data.m_Colour, 0xFFC00000u);
    ASSERT_EQ(collector->GetLines().size(), 1u);
    EXPECT_EQ(collector->GetLines()[0].m_Data.m_Colour, 0x200000FFu);
    EXPECT_EQ(collector->GetTris().size(), 4u) << "a quad at each place";
    DebugPrimitiveCollectorBasic::DestroyCollector("");
}

}  // namespace
}  // namespace tvk::characters_test
