/*
 * Drives CaskHTTPQueue against the HTTP store of a test world, from the URL it asks for to the
 * outcome it reports. A Recorder hands the queue its two callbacks and collects what they deliver,
 * and its ServiceUntil keeps calling Service until enough outcomes have come in. The tests load
 * groups or a fault into the store first, then make requests, then service the queue. Between them
 * they cover the body and extra data of a finished request, the limit of twenty, failures and
 * duplicates.
 */
#include "cask/store/cask_http_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "log_capture.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk {
namespace {

using cachegen::Bytes;
using testworld::StoreServer;

struct Outcome {
    uint32_t archive;
    uint32_t group;
    bool completed;
    Bytes body;
    Bytes extra;
};

// Both callbacks capture this, so a Recorder has to stay where it is for as long as a queue may
// still call them.
class Recorder {
public:
    CaskHTTPQueue::CompletionCallback Done() {
        return [this](uint32_t archive, uint32_t group, Packet& body, Packet& extra, bool) {
            // The packets are handed over by reference, so their bytes are copied here for the
            // test to compare after the callback has returned.
            outcomes.push_back({archive, group, true, Bytes(body.GetDataPtr(), body.GetDataPtr() + body.GetSize()),
                                Bytes(extra.GetDataPtr(), extra.GetDataPtr() + extra.GetSize())});
        };
    }
    CaskHTTPQueue::FailureCallback Failed() {
        return [this](uint32_t archive, uint32_t group, bool) { outcomes.push_back({archive, group, false, {}, {}}); };
    }
    // count is the total since the Recorder was made, not the number of new outcomes. A second
    // wait on the same Recorder therefore passes a higher number.
    bool ServiceUntil(CaskHTTPQueue& queue, size_t count) {
        return test::WaitFor([&] {
            queue.Service();
            return outcomes.size() >= count;
        });
    }
    std::vector<Outcome> outcomes;
};

class CaskHTTPQueueTest : public ::testing::Test {
protected:
    CaskHTTPQueueTest() : world({}, [](const std::string&) {}) {}
    testworld::World world;
};

TEST(CaskHTTPQueueURL, NamesArchiveVersionGroupCRCAndVersion) {
    // The CRC is written as a signed number, so -5 stays "-5", and one slash joins the base to
    // "ms".
    EXPECT_EQ(CaskHTTPQueue::FormatURL("B", 3, 17, -5, 2), "B/ms?m=0&a=3&k=930&g=17&c=-5&v=2");
    EXPECT_EQ(CaskHTTPQueue::FormatURL("http://h:1", 255, 255, 0, 0), "http://h:1/ms?m=0&a=255&k=930&g=255&c=0&v=0");
}

TEST_F(CaskHTTPQueueTest, AGroupBodyArrivesWithItsFooterAndTheExtraData) {
    const Bytes container = cachegen::EncodeContainer(cachegen::Compression::GZIP, Bytes(3000, 5));
    world.Store().SetGroup(3, 17, container);
    CaskHTTPQueue queue(world.StoreHttpBase());
    Recorder got;
    Packet extra(2);
    // p2 fills the two bytes with the high one first, which the test later reads back as BE EF.
    extra.p2(0xBEEF);
    ASSERT_TRUE(queue.RequestData(3, 17, -5, 2, 2, false, got.Done(), got.Failed(), extra, &Priority::LOW));
    ASSERT_TRUE(got.ServiceUntil(queue, 1));
    ASSERT_TRUE(got.outcomes[0].completed);
    Bytes expected = container;
    // The store holds the bare container, yet the delivered body is two zero bytes longer.
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(got.outcomes[0].body, expected);
    EXPECT_EQ(got.outcomes[0].extra, (Bytes{0xBE, 0xEF}));
    EXPECT_EQ(world.Store().HttpQueries(), (std::vector<std::string>{"m=0&a=3&k=930&g=17&c=-5&v=2"}));
    queue.Service();
    EXPECT_EQ(queue.GetPrefetchQueueSize(), 0u);
}

TEST_F(CaskHTTPQueueTest, TheTwentyFirstOutstandingRequestIsRefusedUntilOneFinishes) {
    for (uint32_t g = 0; g < 21; ++g) world.Store().SetGroup(1, g, cachegen::EncodeContainer(cachegen::Compression::NONE, Bytes(10, uint8_t(g))));
    CaskHTTPQueue queue(world.StoreHttpBase());
    Recorder got;
    // Nothing is serviced in this loop, so the queue becomes full from waiting requests alone.
    // After the Service below, the same twenty are in flight and still count, so group 20 is
    // refused both times.
    for (uint32_t g = 0; g < 20; ++g) ASSERT_TRUE(queue.RequestData(1, g, 0, 0, 2, false, got.Done(), got.Failed()));
    EXPECT_TRUE(queue.IsPrefetchQueueFull());
    EXPECT_FALSE(queue.RequestData(1, 20, 0, 0, 2, false, got.Done(), got.Failed()));
    queue.Service();  // all twenty in flight now
    EXPECT_EQ(queue.GetSlotCount(), 20u);
    EXPECT_FALSE(queue.RequestData(1, 20, 0, 0, 2, false, got.Done(), got.Failed()));
    ASSERT_TRUE(got.ServiceUntil(queue, 1));
    EXPECT_TRUE(queue.RequestData(1, 20, 0, 0, 2, false, got.Done(), got.Failed()));
    // Twenty first requests and the one accepted late make 21. Had a refused call reported a
    // failure, it would be among these outcomes and the loop below would catch it.
    ASSERT_TRUE(got.ServiceUntil(queue, 21));
    for (const Outcome& o : got.outcomes) EXPECT_TRUE(o.completed) << o.group;
    // Emptied slots are reused: the array never grew past twenty.
    EXPECT_EQ(queue.GetSlotCount(), 20u);
}

TEST_F(CaskHTTPQueueTest, AReplyOfTheWrongTypeIsLoggedAndReportedAsAFailure) {
    // The group exists in the store, so the wrong type alone makes the request fail.
    world.Store().SetGroup(2, 4, cachegen::EncodeContainer(cachegen::Compression::NONE, Bytes(10, 1)));
    world.Store().SetFault(StoreServer::Fault::WRONG_TYPE);
    test::LogCapture log;
    CaskHTTPQueue queue(world.StoreHttpBase());
    Recorder got;
    queue.RequestData(2, 4, 0, 0, 2, true, got.Done(), got.Failed());
    ASSERT_TRUE(got.ServiceUntil(queue, 1));
    EXPECT_FALSE(got.outcomes[0].completed);
    EXPECT_TRUE(log.Contains("HTTP request returned incorrect data type text/html"));
    EXPECT_EQ(queue.GetPrefetchQueueSize(), 0u);
}

TEST_F(CaskHTTPQueueTest, MissingGroupsAndDeadServersFail) {
    CaskHTTPQueue missing(world.StoreHttpBase());
    // One Recorder serves both queues: outcome 0 belongs to the missing group and outcome 1 to the
    // dead server.
    Recorder got;
    missing.RequestData(9, 9, 0, 0, 2, false, got.Done(), got.Failed());  // 404 text/plain
    ASSERT_TRUE(got.ServiceUntil(missing, 1));
    EXPECT_FALSE(got.outcomes[0].completed);

    // A port nobody listens on: the HTTP server's own port, closed.
    std::string dead;
    {
        testworld::World gone({}, [](const std::string&) {});
        dead = gone.StoreHttpBase();
    }
    CaskHTTPQueue refused(dead);
    refused.RequestData(1, 1, 0, 0, 2, false, got.Done(), got.Failed());
    ASSERT_TRUE(got.ServiceUntil(refused, 2));
    EXPECT_FALSE(got.outcomes[1].completed);
}

TEST_F(CaskHTTPQueueTest, AMoreImportantDuplicateReplacesThePendingRequestSilently) {
    world.Store().SetGroup(1, 1, cachegen::EncodeContainer(cachegen::Compression::NONE, Bytes(4, 1)));
    test::LogCapture log;
    CaskHTTPQueue queue(world.StoreHttpBase());
    Recorder first, second;
    // Neither request is followed by a Service, so the LOW one is still waiting when the HIGH one
    // for the same group arrives and takes its place.
    queue.RequestData(1, 1, 0, 0, 2, false, first.Done(), first.Failed(), Packet(), &Priority::LOW);
    queue.RequestData(1, 1, 0, 0, 2, false, second.Done(), second.Failed(), Packet(), &Priority::HIGH);
    EXPECT_TRUE(log.Contains("Found existing http prefetchQueueRequest for 1,1"));
    EXPECT_EQ(queue.GetPrefetchQueueSize(), 1u);
    // The same priority again keeps the waiting one.
    queue.RequestData(1, 1, 0, 0, 2, false, first.Done(), first.Failed(), Packet(), &Priority::HIGH);
    ASSERT_TRUE(second.ServiceUntil(queue, 1));
    EXPECT_TRUE(second.outcomes[0].completed);
    // Empty covers both calls made with this Recorder: the LOW request that was replaced and the
    // later HIGH one that was dropped. Neither gets even a failure callback.
    EXPECT_TRUE(first.outcomes.empty());
}

}  // namespace
}  // namespace tvk
