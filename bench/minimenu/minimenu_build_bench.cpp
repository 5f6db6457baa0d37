// The minimenu built over a full picked list of 1000 codes, as a right click
// into a crowd gives: 500 NPCs of a type with three ops and 500 players with
// two options, on tiles of the build area, in picking order. The entity
// builders stop at 400 entries, so the later codes cost only their lookup
// and the duplicate check. No baseline: nothing else builds a menu.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "support/npc_grid.h"
#include "support/game_client.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::configdecoder::NpcType;
using tvk::quellmark::dash3d::MousePickingHelper;

constexpr int kNpcs = 500;
constexpr int kPlayers = 500;

std::vector<tvk::cachegen::Bytes> GuardRecord() {
    tvk::cachegen::NpcRecord guard;
    guard.name = "Guard";
    guard.level = 21;
    guard.ops[0] = "Talk-to";
    guard.ops[1] = "Attack";
    guard.ops[3] = "Pickpocket";
    return {tvk::cachegen::EncodeNpc(guard)};
}

void BM_MinimenuBuildFullPickedList(benchmark::State& state) {
    tvk::quellmark::configdecoder::test::ConfigArchive types({{NpcType::CONFIG_GROUP, GuardRecord()}});
    NpcType::ResetCache();
    NpcType::Init(types.archive, nullptr);
    auto app = tvk::bench::NewGameClient();
    tvk::quellmark::Client& client = app->GetClient();
    if (!client.GetNpcTable().Apply(tvk::bench::NpcGridUpdate(kNpcs, NpcType::List(0)))) {
        tvk::bench::SkipRun(state, "the NPCs were not placed");
        return;
    }
    tvk::quellmark::minimenu::Minimenu& menu = client.GetMinimenu();
    menu.GetPlayerOpChoices().UpdatePlayerOpChoice(1, "Trade with", true);
    menu.GetPlayerOpChoices().UpdatePlayerOpChoice(2, "Follow", false);
    for (int i = 0; i < kPlayers; ++i) {
        tvk::quellmark::ClientPlayer& player = client.GetPlayerTable().CreatePlayer(i + 1);
        player.m_displayName = std::make_shared<tvk::quellmark::vd2lib::social::DisplayName>("Player", 0);
        player.m_appearance = std::make_shared<tvk::quellmark::vd2lib::PlayerModel>();
        player.m_combatLevel = 3 + i % 100;
        player.InstantMove(10 + i % 80, 20 + i / 80);
    }
    std::vector<long long> codes;
    for (int i = 0; i < kNpcs; ++i)
        codes.push_back(MousePickingHelper::GetPackedTypeCode(10 + i % 80, 10 + i / 80, 0, 1, false, i + 1));
    for (int i = 0; i < kPlayers; ++i)
        codes.push_back(MousePickingHelper::GetPackedTypeCode(10 + i % 80, 20 + i / 80, 0, 0, false, i + 1));
    MousePickingHelper::SetMouseCoords(300, 200, true);
    for (long long code : codes) MousePickingHelper::AddPickingEntity(code);
    if (MousePickingHelper::GetPickedEntityCount() != MousePickingHelper::MAX_PICKED) {
        tvk::bench::SkipRun(state, "the picked list is not full");
        return;
    }
    for (auto _ : state) {
        menu.ResetMinimenu();
        menu.Build(300, 200, 0, 0);
        benchmark::DoNotOptimize(menu.GetNumEntries());
    }
    state.counters["entries"] = double(menu.GetNumEntries());
    MousePickingHelper::SetMouseCoords(0, 0, false);
    app.reset();
    NpcType::ResetCache();
    NpcType::Init(nullptr, nullptr);
}
BENCHMARK(BM_MinimenuBuildFullPickedList);

}  // namespace
