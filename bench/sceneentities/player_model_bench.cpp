// A player's combined body model on a cache miss, against the same call
// when its appearance is one of the four remembered. Twelve wear positions
// each show an identity kit whose part model is already built (handed over
// at once through the kits' model hook, so no job runs): a miss merges the
// twelve parts, welds, combines and bakes them and queues the upload; a
// hit copies the remembered request. Each call first changes the kit of
// position 0, a miss cycling through five kits (one more than the cache
// holds), a hit between two. Timed by the wall clock (the upload runs on
// the device's pool). The parts are our encoder's shapes, built once by the
// render asset builder; the kits come from a config provider over a
// scripted store. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cachegen/engine_defaults_encoder.h"
#include "cask/store/tests/scripted_worker.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/characters/player_model.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/types/idk_type.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "marrow7/empty_store_core.h"
#include "marrow7/store_built_model.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr uint32_t POSITIONS = 12;
// Kits 0 to 11 stand on positions 0 to 11; 12 to 16 are position 0's
// others (cycled on a miss; a hit uses 12 and 13).
constexpr int32_t KITS = 17;

std::vector<shared_ptr<graphics::Model>> g_parts;

// Every kit's part, already built: position p's part for kits p and 12 up.
const DataStatus* BuiltPart(const IDKType& kit, const std::vector<int32_t>&, graphics::MW7Core*, AssetBuilder&,
                            ModelBuildRequest& request, uint16_t, PlayerModel*) {
    const size_t part = size_t(kit.GetMyID() >= int32_t(POSITIONS) ? 0 : kit.GetMyID());
    if (part >= g_parts.size()) return &DataStatus::MISSING;
    if (request.IsEmpty()) request.SetConstructedObj(g_parts[part]);
    return &DataStatus::READY;
}

char g_standIns[2];

// A part of the figure: a box of its own colour, one a position, stacked.
std::vector<uint8_t> PartModel(uint32_t position) {
    const int top = -int(position + 1) * 16;
    return bench::BoxModelRecord(20, 10, top, top + 16, 0x102030u * (position + 1));
}

class Kits : public tvk::test::ConfigProviderHarness {
public:
    Kits() {
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
        cachegen::WearposDefaultsRecord wearpos;
        wearpos.types.assign(POSITIONS, 0);
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::WEARPOS)] = cachegen::EncodeWearposDefaults(wearpos);
        std::vector<uint32_t> ids;
        std::vector<cachegen::Bytes> records;
        for (int32_t kit = 0; kit < KITS; ++kit) {
            ids.push_back(uint32_t(kit));
            records.push_back({2, 1, 0, uint8_t(kit), 0});  // one body model (its file is never read)
        }
        const uint32_t group = CaskConfigGroup::IDKTYPE->GetGroupID();
        // Index groups go in ascending order: the kits' group comes first.
        auto& groups = m_store.layouts[tvk::test::kConfig].groups;
        groups.insert(groups.begin(), tvk::test::IndexGroup(group, ids));
        m_store.groups[tvk::test::kConfig << 24 | group] = tvk::test::StoredGroup(records);
        m_strategies[group] = configtype::NO_PRELOAD;
        Start();
    }
    bool Load() {
        if (!RunUntilStage(ConfigProvider::STAGE_LOADED)) return false;
        return tvk::test::WaitFor([&] {
            Step();
            bool all = true;
            for (int32_t kit = 0; kit < KITS; ++kit) all = m_config->GetConfig<IDKType>(kit) != nullptr && all;
            return all;
        });
    }
};

struct PlayerScene {
    PlayerScene() : m_store("player_model_benchXXXXXX", bench::PlainModelArchives()) { m_failure = Start(); }
    const char* Start() {
        graphics::MW7Core& core = *m_store.m_core;
        m_builder = std::make_unique<RenderAssetBuilder>(1);
        m_builder->Initialise(reinterpret_cast<CaskResourceProvider*>(&g_standIns[0]),
                              reinterpret_cast<ConfigProvider*>(&g_standIns[1]));
        if (!m_builder->SecondaryContextCreate()) return "no worker context";
        if (!Frames([&] { return graphics::Model::IsReadyToConstruct(&core); })) return "models cannot be built";
        for (uint32_t position = 0; position < POSITIONS; ++position) {
            m_partBytes.push_back(PartModel(position));
            shared_ptr<graphics::Model> part = bench::StoreBuiltModel(
                m_store, *m_builder, m_partBytes.back(), graphics::ModelConstructedState::DATA_AND_MAT);
            if (!part) return "a part was not built";
            g_parts.push_back(part);
            g_parts.back()->SetSourceModelIDs({int(position)});  // so that the merged parts can be counted
        }
        if (!m_kits.Load()) return "the kits did not load";
        IDKType::SetGetModelHook(&BuiltPart);
        for (shared_ptr<PlayerModel>* player : {&m_missing, &m_hitting}) {
            *player = PlayerModel::Create(m_kits.m_config.get(), nullptr);
            Array<PlayerModelWearSlot> slots(POSITIONS);
            for (uint32_t p = 0; p < POSITIONS; ++p) slots[p].idk = int32_t(p);
            (*player)->SetAppearance(slots, PlayerModel::Customisations(POSITIONS), Array<uint8_t>(10, 0),
                                     Array<uint8_t>(10, 0), 0, -1);
            if (Body(**player) != &DataStatus::READY) return "the first body was not built";
        }
        return nullptr;
    }
    // The builder's contexts, the parts and the hook go before the core.
    ~PlayerScene() {
        m_missing.reset();
        m_hitting.reset();
        m_out.Clear();
        IDKType::SetGetModelHook(nullptr);
        g_parts.clear();
        if (m_builder) m_builder->SecondaryContextDestroy();
        m_builder.reset();
    }

    template <class Done>
    bool Frames(Done done) {
        return m_store.Frames(done);
    }
    const DataStatus* Body(PlayerModel& player) {
        return player.GetBodyModel(false, *m_store.m_core, *m_builder, m_out);
    }
    // Position 0 (base part 7) shows the next of its kits.
    const DataStatus* Next(PlayerModel& player, int32_t& turn, int32_t kinds) {
        turn = (turn + 1) % kinds;
        player.SetIDKPart(7, turn == 0 ? 0 : int32_t(POSITIONS) + turn - 1);
        return Body(player);
    }

    // The current scene (another subject's) ends before the archive table is
    // made: the table is one a process, and a scene holding one that ended in
    // the middle of the set-up took the new table with it.
    bench::EndsCurrentScene m_endsScene;
    Kits m_kits;  // the archive table the store's settings need, first
    bench::EmptyStoreCore m_store;
    std::unique_ptr<RenderAssetBuilder> m_builder;
    std::vector<std::vector<uint8_t>> m_partBytes;
    shared_ptr<PlayerModel> m_missing, m_hitting;
    PlayerModel::Request m_out;
    const char* m_failure = "not started";
};

void BM_PlayerBodyMissAgainstHit(benchmark::State& state) {
    PlayerScene scene;
    if (tvk::bench::SkipRunIf(state, scene.m_failure)) return;
    int32_t missTurn = 0, hitTurn = 0;
    bool ready = true;
    // Warm the hit side's two appearances into its cache.
    scene.Next(*scene.m_hitting, hitTurn, 2);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            ready = scene.Next(*scene.m_missing, missTurn, 5) == &DataStatus::READY && ready;
        },
        [&] { ready = scene.Next(*scene.m_hitting, hitTurn, 2) == &DataStatus::READY && ready; },
        tvk::bench::RoundClock::Wall);
    if (!ready) tvk::bench::SkipRun(state, "a body was not ready");
    // The parts merged by the last miss (12).
    const shared_ptr<graphics::Model>& merged = scene.m_missing->GetBodyModelRequest().GetObj();
    state.counters["parts"] = merged != nullptr ? double(merged->GetSourceModelIDs().size()) : 0.0;
}
BENCHMARK(BM_PlayerBodyMissAgainstHit)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
