// The sequence list's source caches and the animations its records build
// from them, every record and source served by the test world's store: a
// missing source is asked for at once, then at most once every 5 ms of frame
// time; a frame-list sequence asks for every missing frame set in one call;
// the caches are reset and cleaned with the list; a key-frame set that ends
// before its first frame holds the pose.
#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "cachegen/engine_seq_encoder.h"
#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"
#include "game/marrow5/assetbuilder/tests/animation_records.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "hal/thread/thread_pool.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"

namespace tvk::game {
namespace {

using graphics::Animation;
using AnimationRequest = BuildRequest<Animation, BuildAnimationMain>;
using Request = testworld::StoreServer::Request;

// The frame clock is stepped by the test: the test's thread reads a clock
// that only moves when told, while the store's threads keep real time for
// their connection and retry timing.
uint64_t g_nowNS = 0;
std::thread::id g_testThread;
uint64_t FakeClock() {
    if (std::this_thread::get_id() == g_testThread) return g_nowNS;
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Record ids of the sequences the store serves (group 0 of the sequence
// archive: seven bits of file id).
constexpr int kKeyFramed = 7;   // key-frame set 7, ending at 10
constexpr int kFrames = 8;      // frames 0 and 1 of frame set 3
constexpr int kThreeSets = 9;   // one frame each of frame sets 3, 5 and 6
constexpr int kEndsAtZero = 10; // key-frame set 8, ending at 0
constexpr int kUnreadable = 11; // key-frame set 9, whose skeleton the store has not

uint32_t FrameId(uint32_t set, uint32_t index) { return set << 16 | index; }

class SeqSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_testThread = std::this_thread::get_id();
        SystemTimer::SetTimeSourceForTesting(&FakeClock);
        g_nowNS = 1000ull * 1000000000ull;
        FrameTime::NewFrame();
        if (!ThreadPoolSingleton::Exists()) ThreadPoolSingleton::Create(2);
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
        CaskArchive::Initialise(nullptr);

        m_store = std::make_unique<tvk::test::AnimationStore>();
        test::AddAnimationSources(*m_store);
        cachegen::KeyFrameRecord still = tvk::test::TenFrameSlide(1);
        still.end = 0;
        m_store->AddRecord(tvk::test::AnimationStore::kKeyFrames, 8, cachegen::EncodeKeyFrameFile(still));
        m_store->AddRecord(tvk::test::AnimationStore::kKeyFrames, 9, {0xFF, 0xFF, 0xFF});
        m_store->AddGroup(tvk::test::AnimationStore::kFrames, 5, {{0, test::LabelFrame(6)}});
        m_store->AddGroup(tvk::test::AnimationStore::kFrames, 6, {{0, test::LabelFrame(8)}, {1, test::LabelFrame(10)}});
        using Seq = cachegen::EngineSeqRecord;
        Seq keyFramed;
        keyFramed.keyFrameSet = 7;
        Seq frames;
        frames.frames = {{FrameId(3, 0), 3}, {FrameId(3, 1), 4}};
        Seq threeSets;
        threeSets.frames = {{FrameId(3, 1), 2}, {FrameId(5, 0), 2}, {FrameId(6, 1), 2}};
        Seq endsAtZero;
        endsAtZero.keyFrameSet = 8;
        Seq unreadable;
        unreadable.keyFrameSet = 9;
        m_store->AddGroup(CaskArchive::CASK_CONFIG_SEQ->GetArchiveID(), 0,
                          {{kKeyFramed, cachegen::EncodeEngineSeq(keyFramed)},
                           {kFrames, cachegen::EncodeEngineSeq(frames)},
                           {kThreeSets, cachegen::EncodeEngineSeq(threeSets)},
                           {kEndsAtZero, cachegen::EncodeEngineSeq(endsAtZero)},
                           {kUnreadable, cachegen::EncodeEngineSeq(unreadable)}});
        m_store->Start(CaskArchive::CASK_ARCHIVESET);
        // The indexes first, so that a test holding the store's answers back
        // holds only the groups.
        ASSERT_TRUE(m_store->Pump([&] {
            bool ready = true;
            for (const CaskArchiveSettings* archive : {CaskArchive::CASK_CONFIG_SEQ, CaskArchive::CASK_BASES,
                                                       CaskArchive::CASK_ANIMSMW7, CaskArchive::CASK_KEYFRAMES}) {
                ready = m_store->Provider().IndexReady(*archive) == &DataStatus::READY && ready;
            }
            return ready;
        }));

        m_builder = std::make_unique<AssetBuilder>(1);
        static char configStandIn;  // animation jobs read no configs
        m_builder->Initialise(&m_store->Provider(), reinterpret_cast<ConfigProvider*>(&configStandIn));
        m_list = std::make_unique<SeqTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN,
                                               m_store->Provider(), nullptr);
        m_model = make_shared<graphics::Model>();
        m_model->SetLabelCentres(tvk::test::MakeLabels(2));
        m_model->SetConstructedState(graphics::ModelConstructedState::DATA_AND_MAT);
    }
    void TearDown() override {
        m_list.reset();
        m_builder.reset();
        m_store.reset();
        SystemTimer::SetTimeSourceForTesting(nullptr);
    }

    // Moves the frame clock on by ms and starts a frame.
    static void Step(uint64_t ms) {
        g_nowNS += ms * 1000000ull;
        FrameTime::NewFrame();
    }
    SeqSources& Sources() { return *static_cast<SeqSources*>(m_list->GetSourceCache()); }
    testworld::StoreServer& Server() { return m_store->World().Store(); }
    bool Requested(const CaskArchiveSettings& archive, uint32_t group) {
        const std::vector<Request> requests = Server().Requests();
        return std::any_of(requests.begin(), requests.end(), [&](const Request& r) {
            return r.archive == archive.GetArchiveID() && r.group == group;
        });
    }
    shared_ptr<SeqType> Seq(int id) {
        shared_ptr<SeqType> seq;
        EXPECT_TRUE(m_store->Pump([&] {
            seq = m_list->List(id);
            return seq != nullptr;
        }));
        return seq;
    }
    // Asks (a frame of 6 ms between asks, the store and the builder serving)
    // until the request holds a built animation.
    shared_ptr<Animation> Poll(const SeqType& seq, AnimationRequest& request, uint32_t key) {
        const bool done = m_store->Pump([&] {
            Step(6);
            m_status = seq.GetAnimation(*m_builder, request, key, m_model);
            m_builder->Service();
            return m_status == &DataStatus::MISSING || (m_status == &DataStatus::READY && request.IsTaskDone());
        });
        EXPECT_TRUE(done);
        return done ? request.GetObj() : nullptr;
    }

    std::unique_ptr<tvk::test::AnimationStore> m_store;
    std::unique_ptr<AssetBuilder> m_builder;
    std::unique_ptr<SeqTypeList> m_list;
    shared_ptr<graphics::Model> m_model;
    const DataStatus* m_status = nullptr;
};

TEST_F(SeqSourcesTest, AMissingSourceIsAskedForAtOnceThenAtMostEvery5MsOfFrameTime) {
    struct Kind {
        const char* name;
        const CaskArchiveSettings* archive;
        uint32_t group;
        std::function<bool()> get;     // a loaded source came back
        std::function<int64_t()> stamp;  // its last load attempt
    };
    const Kind kinds[] = {
        {"frame set", CaskArchive::CASK_ANIMSMW7, 3, [&] { return m_list->GetFrameset(3) != nullptr; },
         [&] { return Sources().FindFrameset(3)->GetLastUseTime(); }},
        {"key-frame set", CaskArchive::CASK_KEYFRAMES, 7, [&] { return m_list->GetKeyFrameset(7) != nullptr; },
         [&] { return Sources().FindKeyFrameset(7)->GetLastLoadAttempt(); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Server().SetAnswering(false);
        const int64_t first = int64_t(FrameTime::GetCurrentTimeMS());
        EXPECT_FALSE(kind.get());  // the first ask goes out at once
        EXPECT_EQ(kind.stamp(), first);
        ASSERT_TRUE(m_store->Pump([&] { return Requested(*kind.archive, kind.group); }));
        for (uint64_t step : {0, 3, 2}) {  // up to 5 ms later: not asked again
            Step(step);
            EXPECT_FALSE(kind.get());
            EXPECT_EQ(kind.stamp(), first);
        }
        Step(1);
        EXPECT_FALSE(kind.get());
        EXPECT_EQ(kind.stamp(), first + 6);
        Server().SetAnswering(true);
        ASSERT_TRUE(m_store->Pump([&] {
            Step(6);
            return kind.get();
        }));
        const int64_t loaded = kind.stamp();
        Step(1);
        EXPECT_TRUE(kind.get());  // loaded: handed out in any frame, without another load
        EXPECT_EQ(kind.stamp(), loaded);
    }
    EXPECT_EQ(Sources().GetFramesetCount(), 1u);
    EXPECT_EQ(Sources().GetKeyFramesetCount(), 1u);
    EXPECT_EQ(m_list->GetFrame(FrameId(3, 1)), Sources().FindFrameset(3)->GetFrames()[1]);
    EXPECT_NE(m_list->GetFrame(FrameId(3, 1)), nullptr);
    EXPECT_EQ(m_list->GetFrame(FrameId(3, 2)), nullptr);  // past the set's frames
    EXPECT_EQ(m_list->GetKeyFrameset(-1), nullptr);
    EXPECT_EQ(Sources().GetKeyFramesetCount(), 1u);  // a negative id is never made
}

TEST_F(SeqSourcesTest, AFrameListSequenceAsksForEveryMissingFrameSetInOneCall) {
    const shared_ptr<SeqType> seq = Seq(kThreeSets);
    ASSERT_NE(seq, nullptr);
    Server().SetAnswering(false);
    AnimationRequest request;
    EXPECT_EQ(seq->GetAnimation(*m_builder, request, 5, m_model), &DataStatus::NOTLOADED);
    EXPECT_TRUE(request.IsEmpty());
    EXPECT_EQ(Sources().GetFramesetCount(), 3u);
    for (uint32_t set : {3u, 5u, 6u}) {
        EXPECT_TRUE(m_store->Pump([&] { return Requested(*CaskArchive::CASK_ANIMSMW7, set); })) << set;
    }
    Server().SetAnswering(true);
    const shared_ptr<Animation> built = Poll(*seq, request, 5);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->GetMW5FrameCount(), 3u);
    EXPECT_EQ(built->GetMW5Frames()[0], m_list->GetFrame(FrameId(3, 1)));
    EXPECT_EQ(built->GetMW5Frames()[1], m_list->GetFrame(FrameId(5, 0)));
    EXPECT_EQ(built->GetMW5Frames()[2], m_list->GetFrame(FrameId(6, 1)));
    EXPECT_EQ(built->GetAnimationLength(), 6);
}

TEST_F(SeqSourcesTest, ListedSequencesBuildFromTheListsCaches) {
    struct Case {
        int seq;
        size_t frames;
        size_t frameSets;
        size_t keyFrameSets;
    } const cases[] = {
        {kFrames, 2, 1, 0},
        {kKeyFramed, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seq);
        m_list->CacheReset();
        const shared_ptr<SeqType> seq = Seq(c.seq);
        ASSERT_NE(seq, nullptr);
        AnimationRequest request;
        const shared_ptr<Animation> built = Poll(*seq, request, 5);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(built->IsConstructed());
        EXPECT_EQ(built->GetMW5FrameCount(), c.frames);
        EXPECT_EQ(Sources().GetFramesetCount(), c.frameSets);
        EXPECT_EQ(Sources().GetKeyFramesetCount(), c.keyFrameSets);
        // Another model key builds again from the cached sources, at once.
        AnimationRequest other;
        const int32_t job = AssetJob::PeekNextID();
        seq->GetAnimation(*m_builder, other, 6, m_model);
        if (c.keyFrameSets != 0) seq->GetAnimation(*m_builder, other, 6, m_model);  // sampled on the pool first
        EXPECT_TRUE(m_store->Pump([&] {
            seq->GetAnimation(*m_builder, other, 6, m_model);
            return AssetJob::PeekNextID() == job + 1;
        }));
    }
}

TEST_F(SeqSourcesTest, TheListResetsAndCleansItsSources) {
    ASSERT_TRUE(m_store->Pump([&] {
        Step(6);
        const bool frames = m_list->GetFrameset(3) != nullptr;
        return m_list->GetKeyFrameset(7) != nullptr && frames;
    }));
    m_list->CacheClean(3);
    EXPECT_EQ(Sources().GetFramesetCount(), 1u);
    {
        const shared_ptr<graphics::AnimFrameset> held = m_list->GetFrameset(3);
        for (int i = 0; i < 10; ++i) m_list->CacheClean(3);
        EXPECT_EQ(Sources().GetFramesetCount(), 1u) << "held outside the cache";
        EXPECT_EQ(Sources().GetKeyFramesetCount(), 0u);
    }
    ASSERT_TRUE(m_store->Pump([&] {
        Step(6);
        return m_list->GetKeyFrameset(7) != nullptr;
    }));
    m_list->CacheReset();
    EXPECT_EQ(Sources().GetFramesetCount(), 0u);
    EXPECT_EQ(Sources().GetKeyFramesetCount(), 0u);
}

TEST_F(SeqSourcesTest, SequencesThatCannotPlayFramesHoldThePoseOrAreMissing) {
    const int32_t job = AssetJob::PeekNextID();
    AnimationRequest still;
    EXPECT_EQ(Poll(*Seq(kEndsAtZero), still, 5), graphics::AnimationManager::GetIdentityAnimation());
    EXPECT_EQ(m_status, &DataStatus::READY);
    AnimationRequest unreadable;
    Poll(*Seq(kUnreadable), unreadable, 5);
    EXPECT_EQ(m_status, &DataStatus::MISSING);
    EXPECT_TRUE(unreadable.IsEmpty());
    EXPECT_EQ(AssetJob::PeekNextID(), job);  // no job for either
}

// On four workers a set ending at 10 is sampled in four contiguous ranges,
// one task each, into ten frames of length 1.
TEST_F(SeqSourcesTest, AKeyFrameSetIsSplitOverEveryWorkerOfThePool) {
    if (ThreadPoolSingleton::Exists()) ThreadPoolSingleton::FlushAndDestroy();
    ThreadPoolSingleton::Create(4);
    using Range = std::pair<unsigned, unsigned>;
    EXPECT_EQ(ThreadPoolSingleton::Instance().InitialiseWorkGroups(10, 0),
              (std::vector<Range>{{0, 3}, {3, 6}, {6, 8}, {8, 10}}));
    const shared_ptr<SeqType> seq = Seq(kKeyFramed);
    ASSERT_NE(seq, nullptr);
    SeqType::AnimationBuild& build = seq->GetAnimationBuild();
    AnimationRequest request;
    ASSERT_TRUE(m_store->Pump([&] {
        Step(6);
        seq->GetAnimation(*m_builder, request, 5, m_model);
        return !build.m_animationSampleTasks.empty();
    }));
    EXPECT_EQ(build.m_animationSampleTasks.size(), 4u);
    const shared_ptr<Animation> built = Poll(*seq, request, 5);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->GetMW5FrameCount(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_NE(built->GetMW5Frames()[i], nullptr) << i;
    EXPECT_EQ(build.m_frameLengths.size(), 10u);
    for (uint32_t length : build.m_frameLengths) EXPECT_EQ(length, 1u);
}

}  // namespace
}  // namespace tvk::game
