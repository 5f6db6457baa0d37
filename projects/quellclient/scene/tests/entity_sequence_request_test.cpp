// Sequences the server asks an entity to play, against sequence records with
// their priorities and replay modes from a config archive.
#include "quellclient/scene/client_entity.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::SeqType;

// Sequences 0 (priority 5, replay nothing), 1 (priority 8, restart),
// 2 (priority 3, loop count reset only) and 3 (as 0).
struct Sequences {
    Sequences() {
        SeqType::ResetCache();
        SeqType::Init(config.archive, nullptr, nullptr);
    }
    ~Sequences() {
        SeqType::ResetCache();
        SeqType::Init(nullptr, nullptr, nullptr);
    }
    static cachegen::Bytes Seq(uint32_t priority, uint32_t replay) {
        return cachegen::ConfigRecordWriter().Op(5).P1(priority).Op(11).P1(replay).Finish();
    }
    configdecoder::test::ConfigArchive config {{{SeqType::CONFIG_GROUP, {Seq(5, 0), Seq(8, 1), Seq(3, 2), Seq(5, 0)}}}};
};

TEST(EntitySequenceRequest, PriorityAndReplayModeDecide) {
    Sequences sequences;
    struct Case {
        const char* what;
        int32_t current, requested;
        ClientEntity::SeqRequest result;
        int32_t seq, frame, delay, loops, preanimSteps;
    };
    // The running sequence stands at frame 4, cycle 2, delay 9, 3 loops, with
    // 1 step queued when it started; the route now holds 6 steps.
    const Case cases[] = {
        {"none running", -1, 2, ClientEntity::SeqRequest::ACCEPTED, 2, 0, 7, 0, 6},
        {"lower priority", 1, 2, ClientEntity::SeqRequest::IGNORED, 1, 4, 9, 3, 1},
        {"higher priority", 2, 1, ClientEntity::SeqRequest::ACCEPTED, 1, 0, 7, 0, 6},
        {"equal priority", 0, 3, ClientEntity::SeqRequest::ACCEPTED, 3, 0, 7, 0, 6},
        {"stop", 1, -1, ClientEntity::SeqRequest::ACCEPTED, -1, 0, 7, 0, 6},
        {"same, replay nothing", 0, 0, ClientEntity::SeqRequest::DUPLICATE, 0, 4, 9, 3, 1},
        {"same, restart", 1, 1, ClientEntity::SeqRequest::DUPLICATE, 1, 0, 7, 0, 1},
        {"same, loops reset", 2, 2, ClientEntity::SeqRequest::DUPLICATE, 2, 4, 9, 0, 1},
        {"none for none", -1, -1, ClientEntity::SeqRequest::ACCEPTED, -1, 0, 7, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClientEntity entity;
        entity.m_seq = c.current;
        entity.m_seqFrame = 4;
        entity.m_seqCycle = 2;
        entity.m_seqDelay = 9;
        entity.m_seqLoops = 3;
        entity.m_preanimSteps = 1;
        entity.m_routeLength = 6;
        EXPECT_EQ(entity.RequestSequence(c.requested, 7), c.result);
        EXPECT_EQ(entity.m_seq, c.seq);
        EXPECT_EQ(entity.m_seqFrame, c.frame);
        EXPECT_EQ(entity.m_seqCycle, c.frame == 0 ? 0 : 2);
        EXPECT_EQ(entity.m_seqDelay, c.delay);
        EXPECT_EQ(entity.m_seqLoops, c.loops);
        EXPECT_EQ(entity.m_preanimSteps, c.preanimSteps);
    }
}

}  // namespace
}  // namespace tvk::quellmark
