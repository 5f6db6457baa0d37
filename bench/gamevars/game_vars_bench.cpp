// The player's variables, typed values, world areas, achievements and the
// records of these types, each against a baseline in the same run:
// - a burst of 1000 server variable updates applied through Service against
//   as many inserts into a plain map;
// - 100k value lookups in maps keyed by values (ordered, as database indexes
//   order them, and hashed, as enums keep them) against a hash map of 64-bit
//   integers;
// - the Vosk score over 5000 achievements against summing their scores;
// - the world area of each tile along a moving camera against reading the
//   cached zone colours directly;
// - records decoded per second, per type, against reading the same bytes;
// - the preload of every world area and variable record against reading
//   the same files' bytes.
#include <benchmark/benchmark.h>

#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "cachegen/db_record_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/types/achievement_type.h"
#include "game/marrow5/types/db_types.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "hal/time/frame_time.h"
#include "game/marrow5/player/tests/skill_bytes.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;
using cachegen::Bytes;

constexpr int kVars = 1000;
constexpr int kAchievements = 5000;

// The variable type tables, which the client's config provider holds for its
// life: without them every variable record names an unknown type and every
// database row is rejected. A run without a provider holds them itself, and
// drops them at its end as a provider does.
struct Tables {
    Tables() {
        BaseVarType::Initialise();
        ScriptVarType::Initialise();
        VarDomainType::Initialise();
    }
    ~Tables() {
        BaseVarType::Destroy();
        ScriptVarType::Destroy();
        VarDomainType::Destroy();
    }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
};

// A config provider whose config archive has kVars integer player
// variables, 64 world areas (colours 1 to 64) and kAchievements
// achievements, each needing the one before it and a stat level. The
// current scene ends before its archive table is made (one a process).
class Harness final : private bench::EndsCurrentScene, public test::ConfigProviderHarness {
public:
    explicit Harness(bool withAchievements) {
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        std::vector<Bytes> vars(kVars, cachegen::EncodeEngineVar(integer));
        std::vector<uint32_t> varIds(kVars);
        std::iota(varIds.begin(), varIds.end(), 0u);
        std::vector<Bytes> areas;
        std::vector<uint32_t> areaIds;
        for (uint32_t i = 0; i < 64; ++i) {
            cachegen::WorldAreaRecord area;
            area.colour = i + 1;
            areas.push_back(cachegen::EncodeWorldArea(area));
            areaIds.push_back(i);
        }
        auto& groups = m_store.layouts[test::kConfig].groups;
        groups = {test::IndexGroup(60, varIds), test::IndexGroup(83, areaIds)};
        m_store.groups[test::kConfig << 24 | 60] = test::StoredGroup(vars);
        m_store.groups[test::kConfig << 24 | 83] = test::StoredGroup(areas);
        // One square: zone i has colour i + 1.
        std::vector<std::pair<uint32_t, std::optional<uint8_t>>> runs;
        for (uint32_t i = 0; i < 64; ++i) runs.emplace_back(i + 1, uint8_t(1));
        const uint32_t map = CaskArchive::CASK_WORLDMAPDATA->GetArchiveID();
        m_store.layouts[map].groups = {test::IndexGroup(3, {50 | 50 << 7})};
        m_store.groups[map << 24 | 3] = test::StoredGroup({cachegen::EncodeAreaColours(runs), {}});
        m_store.layouts[map].groups[0].fileIds.push_back(51 | 50 << 7);
        m_strategies[CaskConfigGroup::VAR_PLAYER->GetGroupID()] = configtype::PRELOAD_ALL;
        m_strategies[CaskConfigGroup::WORLDAREATYPE->GetGroupID()] = configtype::PRELOAD_ALL;
        if (withAchievements) {
            std::vector<Bytes> records;
            std::vector<uint32_t> ids;
            for (int i = 0; i < kAchievements; ++i) {
                cachegen::AchievementRecord a;
                a.voskScore = uint8_t(1 + i % 10);
                a.lists[12] = {cachegen::AchievementRecord::Item{0, 1 + i % 3, "", {1}, 0}};
                if (i > 0) a.lists[15] = {cachegen::AchievementRecord::Item{0, 0, "", {uint16_t(i - 1)}, 0}};
                records.push_back(cachegen::EncodeAchievement(a));
                ids.push_back(uint32_t(i));
            }
            // 128 records a group (seven file-id bits).
            const uint32_t archive = CaskArchive::CASK_CONFIG_ACHIEVEMENT->GetArchiveID();
            m_store.layouts[archive].groups.clear();
            for (uint32_t g = 0; g * 128 < uint32_t(kAchievements); ++g) {
                std::vector<uint32_t> files;
                std::vector<Bytes> bytes;
                for (uint32_t f = 0; f < 128 && g * 128 + f < uint32_t(kAchievements); ++f) {
                    files.push_back(f);
                    bytes.push_back(records[g * 128 + f]);
                }
                m_store.layouts[archive].groups.push_back(test::IndexGroup(g, files));
                m_store.groups[archive << 24 | g] = test::StoredGroup(bytes);
            }
            m_strategies[CaskConfigGroup::ACHIEVEMENTTYPE->GetGroupID()] = configtype::PRELOAD_ALL;
        }
        Start();
        RunUntilStage(ConfigProvider::STAGE_LOADED);
        test::WaitFor([&] {
            Step();
            return m_config->GetVarType(VarDomainType::PLAYER, kVars - 1) && WorldAreas().IsPreloaded() &&
                   (!withAchievements || m_config->GetList(CaskConfigGroup::ACHIEVEMENTTYPE)->IsPreloaded());
        });
    }
    WorldAreaTypeList& WorldAreas() const {
        return *static_cast<WorldAreaTypeList*>(m_config->GetList(CaskConfigGroup::WORLDAREATYPE));
    }
    ConfigProvider& Config() const { return *m_config; }
};

void ServerVarpBurst(benchmark::State& state) {
    Harness harness(false);
    std::vector<shared_ptr<VarType>> vars;
    for (int id = 0; id < kVars; ++id) vars.push_back(harness.Config().GetVarType(VarDomainType::PLAYER, id));
    PlayerVarDomain domain;
    domain.SetConfigProvider(&harness.Config());
    FrameTime::NewFrame();
    std::unordered_map<int32_t, VarValue> plain;
    int32_t round = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            ++round;
            for (int id = 0; id < kVars; ++id) domain.SetVarValueFromServer(vars[size_t(id)], VarValue(round));
            int applied = 0;
            while (domain.Service() != -1) ++applied;
            benchmark::DoNotOptimize(applied);
        },
        [&] {
            ++round;
            for (int id = 0; id < kVars; ++id) plain[id] = VarValue(round);
            benchmark::DoNotOptimize(plain);
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kVars);
}
BENCHMARK(ServerVarpBurst)->Unit(benchmark::kMicrosecond);

// 100k lookups of integer and string values among 1000 keys.
template <bool Ordered>
void ValueLookups(benchmark::State& state) {
    using Map = std::conditional_t<Ordered, std::map<VarValue, int32_t>,
                                   std::unordered_map<VarValue, int32_t, VarValue::Hash>>;
    Map values;
    std::unordered_map<int64_t, int32_t> plain;
    std::vector<VarValue> keys;
    for (int32_t i = 0; i < 1000; ++i) {
        keys.emplace_back(i * 7);
        values[keys.back()] = i;
        plain[int64_t(i) * 7] = i;
    }
    bench::CompareWithBaseline(
        state,
        [&] {
            int64_t sum = 0;
            for (int i = 0; i < 100000; ++i) sum += values.find(keys[size_t(i % 1000)])->second;
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            int64_t sum = 0;
            for (int i = 0; i < 100000; ++i) sum += plain.find(int64_t(i % 1000) * 7)->second;
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK_TEMPLATE(ValueLookups, true)->Name("ValueLookupsOrdered")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ValueLookups, false)->Name("ValueLookupsHashed")->Unit(benchmark::kMillisecond);

void VoskScore(benchmark::State& state) {
    Harness harness(true);
    auto& list = *static_cast<AchievementTypeList*>(harness.Config().GetList(CaskConfigGroup::ACHIEVEMENTTYPE));
    Packet packet(test::kSkills.data(), test::kSkills.size());
    const SkillDefaults skills(packet);
    PlayerGameState player(skills);
    VarContainerSparse vars;
    bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(AchievementType::CalculateVoskScore(player, vars, list)); },
        [&] {
            int32_t total = 0;
            for (int id = 0; id < kAchievements; ++id) total += list.List(id)->GetVoskScore();
            benchmark::DoNotOptimize(total);
        });
}
BENCHMARK(VoskScore)->Unit(benchmark::kMillisecond);

// The camera walks square (50, 50) tile by tile.
void AreasAlongACamera(benchmark::State& state) {
    Harness harness(false);
    WorldAreaTypeList& areas = harness.WorldAreas();
    shared_ptr<MapSquareWorldAreaCompositeInner> square;
    test::WaitFor([&] {
        harness.Step();
        return areas.GetAreaColoursForMapSquare(square, 50, 50) == &DataStatus::READY;
    });
    bench::CompareWithBaseline(
        state,
        [&] {
            shared_ptr<WorldAreaType> area;
            for (uint32_t step = 0; step < 4096; ++step) {
                CoordGrid tile;
                tile.level = 0;
                tile.x = 3200 + (step & 63);
                tile.z = 3200 + (step >> 6);
                benchmark::DoNotOptimize(areas.GetAreaByCoordinate(area, tile));
            }
        },
        [&] {
            uint64_t sum = 0;
            for (uint32_t step = 0; step < 4096; ++step) {
                sum += square->zoneColours[((step & 63) & 0x38) | (((step >> 6) >> 3) & 7)];
            }
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(AreasAlongACamera)->Unit(benchmark::kMicrosecond);

// Each record against reading its bytes one by one. A record its decoder
// refuses would time the refusal and its error line instead: the run stops.
template <class T>
void DecodeAgainstBytes(benchmark::State& state, const Bytes& bytes) {
    {
        T record(nullptr, 1);
        Packet packet(bytes.data(), bytes.size());
        if (record.Decode(packet) != &DataStatus::READY) {
            bench::SkipRun(state, "the record is refused");
            return;
        }
    }
    bench::CompareWithBaseline(
        state,
        [&] {
            T record(nullptr, 1);
            Packet packet(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(record.Decode(packet));
            record.PostDecode();
        },
        [&] {
            Packet packet(bytes.data(), bytes.size());
            uint32_t sum = 0;
            while (packet.GetSpace() != 0) sum += packet.g1();
            benchmark::DoNotOptimize(sum);
        });
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void DecodeRecords(benchmark::State& state) {
    const Tables tables;
    switch (state.range(0)) {
        case 0: {
            cachegen::EngineVarRecord var;
            var.dataType = 0;
            var.lifetime = 1;
            DecodeAgainstBytes<VarType>(state, cachegen::EncodeEngineVar(var));
            break;
        }
        case 1: {
            cachegen::WorldAreaRecord area;
            area.colour = 5;
            area.zoneCopies = {{cachegen::PackCoordGrid(1, 800, 808), cachegen::PackZoneCopy(2, 401, 402, 3)}};
            DecodeAgainstBytes<WorldAreaType>(state, cachegen::EncodeWorldArea(area));
            break;
        }
        case 2: {
            cachegen::QuestRecord quest;
            quest.name = "Quest";
            quest.progressVars = {{1, 1, 10}};
            quest.preReqStats = {{1, 20}, {2, 30}};
            DecodeAgainstBytes<QuestType>(state, cachegen::EncodeQuest(quest));
            break;
        }
        case 3: {
            cachegen::AchievementRecord a;
            a.name = "Achievement";
            a.lists[12] = {cachegen::AchievementRecord::Item{0, 10, "Level", {1, 2}, 0}};
            a.lists[13] = {cachegen::AchievementRecord::Item{0, 5, "Count", {3}, 0}};
            DecodeAgainstBytes<AchievementType>(state, cachegen::EncodeAchievement(a));
            break;
        }
        default: {
            using cachegen::DbColumn;
            DecodeAgainstBytes<DBRowType>(
                state, cachegen::EncodeDbRow(2, {DbColumn{0, {0, 36}, {int32_t(1), std::string("one"), int32_t(2),
                                                                     std::string("two")}, true}},
                                             3u));
            break;
        }
    }
}
BENCHMARK(DecodeRecords)->ArgName("type:var,area,quest,achievement,dbrow")->DenseRange(0, 4);

// The whole preload: a fresh provider until its variables and areas are in,
// against copying the same files' bytes.
void PreloadVariablesAndAreas(benchmark::State& state) {
    std::vector<Bytes> files;
    {
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        files.assign(kVars, cachegen::EncodeEngineVar(integer));
        for (uint32_t i = 0; i < 64; ++i) {
            cachegen::WorldAreaRecord area;
            area.colour = i + 1;
            files.push_back(cachegen::EncodeWorldArea(area));
        }
    }
    bench::CompareWithBaseline(
        state,
        [&] {
            Harness harness(false);
            benchmark::DoNotOptimize(harness.WorldAreas().IsPreloaded());
        },
        [&] {
            Bytes all;
            for (const Bytes& f : files) all.insert(all.end(), f.begin(), f.end());
            benchmark::DoNotOptimize(all);
        },
        bench::RoundClock::Wall);
}
BENCHMARK(PreloadVariablesAndAreas)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
