// Classic config record lookups and decoding. List of 64 cached ids (hits)
// and of ids that the 64-entry cache has just dropped (misses: the file is
// fetched from the config archive and decoded), each against a plain hash
// map of the same records looked up by the same ids; and the decode of one
// typical record per type on its own.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"
#include "quellmark/vd2lib/configdecoder/varc_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::configdecoder;
using tvk::cachegen::Bytes;
using tvk::cachegen::ConfigRecordWriter;

// Twice the 64 entries of the cache, so that a miss run never meets an id again while it is still
// held. The hit run and the map lookups need at least 64 ids.
constexpr int kIds = 128;

Bytes NpcBytes() {
    tvk::cachegen::NpcRecord r;
    r.models = std::vector<uint16_t>{1, 2, 3};
    r.name = "Guard";
    r.walkAnims = std::array<uint16_t, 4>{1, 2, 3, 4};
    r.ops = {std::string("Talk-to"), std::string("Attack"), std::nullopt, std::nullopt, std::string("Examine")};
    r.recolour = {{1, 2}, {3, 4}};
    r.params = {{5, int32_t(-9)}, {6, std::string("text")}};
    return tvk::cachegen::EncodeNpc(r);
}
// After op 1 come a 4 and three runs of four values (5 5 5 5, 0 1 2 3 and 7 7 7 7), and after op 3
// a 2 and two values. A change to a leading number needs runs of the same length.
Bytes SeqBytes() {
    return ConfigRecordWriter().Op(1).P2(4).P2(5).P2(5).P2(5).P2(5).P2(0).P2(1).P2(2).P2(3).P2(7).P2(7).P2(7).P2(7)
        .Op(3).P1(2).P1(4).P1(9).Op(5).P1(8).Op(2).P2(1).Finish();
}
Bytes SpotBytes() {
    tvk::cachegen::SpotRecord r;
    r.model = 3;
    r.anim = 4;
    r.angle = 90;
    r.recolour = {{1, 2}};
    return tvk::cachegen::EncodeSpot(r);
}
Bytes VarbitBytes() { return ConfigRecordWriter().Op(1).P2(12).P1(4).P1(7).Finish(); }
Bytes ParamBytes() { return ConfigRecordWriter().Op(1).P1('i').Op(2).P4(7).Finish(); }
Bytes StructBytes() { return tvk::cachegen::EncodeStruct({{1, int32_t(2)}, {3, std::string("x")}}); }
Bytes VarpBytes() { return ConfigRecordWriter().Op(5).P2(3).Finish(); }
Bytes VarcBytes() { return ConfigRecordWriter().Op(2).Finish(); }

// The config archive with kIds records of one type in its group.
struct Store {
    // Groups is static because it runs while config, the one member, is still being built.
    Store(int group, const Bytes& record) : config(2, Groups(group, record)) {}
    static std::vector<tvk::quellmark::graphics::test::NamedGroup> Groups(int group, const Bytes& record) {
        std::vector<tvk::quellmark::graphics::test::NamedGroup> groups;
        // Every group up to the wanted one is made, so that its place in the vector equals its
        // number. With group 9 this gives g0 to g9, where g0 to g8 are fillers of one single-byte
        // file.
        for (int g = 0; g <= group; ++g) groups.push_back({"g" + std::to_string(g), {{"", {0}}}});
        // The filler file has to go first, or record i would sit at place i + 1 instead of at i,
        // the id it is looked up by.
        groups[size_t(group)].files.clear();
        for (int i = 0; i < kIds; ++i) groups[size_t(group)].files.push_back({"f" + std::to_string(i), record});
        return groups;
    }
    tvk::quellmark::graphics::test::SpriteArchive config;
};

// Lists of 64 ids: hits when they are the cache's 64, misses when the ids
// cycle through 128 so each was dropped before it comes round again.
template <class T, class List>
void ListAgainstHashMap(benchmark::State& state, int group, const Bytes& record, List list, bool hits) {
    Store store(group, record);
    // The client and the cache are static members of T, shared by all benchmarks of that type. The
    // cache is emptied as well, since records left by an earlier run would turn the first misses
    // into hits.
    T::m_pConfigClient = store.config.archive;
    T::m_recentUse.Reset();
    std::unordered_map<int, tvk::shared_ptr<T>> plain;
    // Default-made records are enough here, as the baseline times the lookup alone and reads
    // nothing from the record.
    for (int id = 0; id < kIds; ++id) plain[id] = tvk::make_shared<T>();
    // Each side has its own counter, so both go through the same ids whatever the order in which
    // their rounds are run.
    int next = 0;
    int nextPlain = 0;
    // Loads ids 0 to 63 before anything is timed, so the first timed round already finds them in
    // the cache.
    if (hits)
        for (int id = 0; id < 64; ++id) (void)list(id);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < 64; ++i) {
                // In a miss run the first round asks for ids 0 to 63, the second for 64 to 127 and
                // the third for 0 to 63 again, by which time 64 other ids have taken their places.
                const int id = hits ? i : (next++ % kIds);
                benchmark::DoNotOptimize(list(id));
            }
        },
        [&] {
            for (int i = 0; i < 64; ++i) {
                const int id = hits ? i : (nextPlain++ % kIds);
                // The result of find needs no test against end(), as id stays below kIds and the
                // map holds all of those.
                benchmark::DoNotOptimize(plain.find(id)->second);
            }
        });
    // Both statics are cleared before store goes out of scope, so that no later benchmark of this
    // type starts with records or a client from this archive.
    T::m_recentUse.Reset();
    T::m_pConfigClient = nullptr;
}

// LIST_BENCH(NpcType, NpcBytes) defines and registers NpcTypeListHit and NpcTypeListMiss. The
// bytes argument is the name of a function, called anew in each run, and the last BENCHMARK has no
// semicolon because the line that uses the macro supplies it.
#define LIST_BENCH(Type, bytes)                                                                                      \
    void Type##ListHit(benchmark::State& s) {                                                                        \
        ListAgainstHashMap<Type>(s, Type::CONFIG_GROUP, bytes(), [](int id) { return Type::List(id); }, true);       \
    }                                                                                                                \
    void Type##ListMiss(benchmark::State& s) {                                                                       \
        ListAgainstHashMap<Type>(s, Type::CONFIG_GROUP, bytes(), [](int id) { return Type::List(id); }, false);      \
    }                                                                                                                \
    BENCHMARK(Type##ListHit);                                                                                        \
    BENCHMARK(Type##ListMiss)

LIST_BENCH(NpcType, NpcBytes);
LIST_BENCH(SeqType, SeqBytes);
LIST_BENCH(SpotType, SpotBytes);
LIST_BENCH(VarBitType, VarbitBytes);
LIST_BENCH(ParamType, ParamBytes);
LIST_BENCH(StructType, StructBytes);
LIST_BENCH(VarpType, VarpBytes);
LIST_BENCH(VarcType, VarcBytes);

// One record decoded from its bytes, 64 times a round.
template <class T>
void DecodeRecord(benchmark::State& state, const Bytes& bytes) {
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // Packet and record are made anew for each decode, so reading starts at the first byte
            // and no field is left over from the decode before. Making and destroying them is part
            // of the measured time.
            tvk::quellmark::GamePacket packet(bytes.data(), bytes.size());
            T record;
            record.Decode(packet);
            benchmark::DoNotOptimize(record);
        }
    }
    // Each iteration decodes the record 64 times, so 10 iterations over a 20-byte record count as
    // 12800 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * 64 * int64_t(bytes.size()));
}

// These call Decode directly, without List, so they need neither a config client nor the cache.
// The bytes are encoded once, before the timed loop begins.
void DecodeNpc(benchmark::State& s) { DecodeRecord<NpcType>(s, NpcBytes()); }
void DecodeSeq(benchmark::State& s) { DecodeRecord<SeqType>(s, SeqBytes()); }
void DecodeSpot(benchmark::State& s) { DecodeRecord<SpotType>(s, SpotBytes()); }
void DecodeVarBit(benchmark::State& s) { DecodeRecord<VarBitType>(s, VarbitBytes()); }
void DecodeParam(benchmark::State& s) { DecodeRecord<ParamType>(s, ParamBytes()); }
void DecodeStruct(benchmark::State& s) { DecodeRecord<StructType>(s, StructBytes()); }
void DecodeVarp(benchmark::State& s) { DecodeRecord<VarpType>(s, VarpBytes()); }
void DecodeVarc(benchmark::State& s) { DecodeRecord<VarcType>(s, VarcBytes()); }
BENCHMARK(DecodeNpc);
BENCHMARK(DecodeSeq);
BENCHMARK(DecodeSpot);
BENCHMARK(DecodeVarBit);
BENCHMARK(DecodeParam);
BENCHMARK(DecodeStruct);
BENCHMARK(DecodeVarp);
BENCHMARK(DecodeVarc);

}  // namespace
