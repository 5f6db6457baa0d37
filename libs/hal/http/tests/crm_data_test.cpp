/*
 * Drives CRMData against an HTTP server on the loopback interface, or hands it JSON text directly,
 * and checks the resulting state, the parsed elements and the log lines. In most network tests a
 * route is set, Request() starts the fetch, ServiceRequests() is called until the state settles,
 * and only then is the result read. Replies are built from JSON fragments, so a case spells out
 * only the members it is about. Holding a path on the server freezes a transfer midway, which
 * makes the pending states observable without relying on timing.
 */
#include "hal/http/crm_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "http_test_server.h"
#include "log_capture.h"

namespace tvk::http {
namespace {

using test::LoopbackHttpServer;
using Bounds = CRMData::Bounds;

// Log texts that several tests look for. MISSING_ENDPOINT belongs to a message that was read but
// has no usable target, INVALID_MESSAGE to a reply without a readable 'message' object; the tests
// use the difference to tell how far reading got.
const char* const MISSING_ENDPOINT = "No endpoint URL received as part of the CRM behaviour";
const char* const INVALID_MESSAGE = "Invalid 'message' element received in CRM endpoint reply";

// Adds its own query parameter, as the embedding code does.
class QueryProvider : public CRMData::ClientDataProvider {
public:
    // The marker SECRET lets a test check both sides: the server must receive
    // "/crm?session=SECRET", while the log must not contain the word.
    bool GetEndpointURL(std::string& out, const std::string& base) const override {
        out = base + "?session=SECRET";
        return true;
    }
};

// Returns a preset result and address whatever the base is, so that a refusal with a usable
// address and a success with an empty address can be tested apart.
class FixedProvider : public CRMData::ClientDataProvider {
public:
    FixedProvider(bool ok, std::string url) : m_ok(ok), m_url(std::move(url)) {}
    bool GetEndpointURL(std::string& out, const std::string&) const override {
        out = m_url;
        return m_ok;
    }

private:
    bool m_ok;
    std::string m_url;
};

// Services crm until done() holds (bounded by a generous deadline, not timed).
bool ServiceUntil(CRMData& crm, const std::function<bool()>& done) {
    // The 30 seconds only bound a run that hangs. The steady clock keeps the limit unaffected by
    // changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
        // Servicing comes before the check, so done() sees a state that has been serviced at least
        // once, even if it would have held on entry.
        crm.ServiceRequests();
        if (done()) {
            return true;
        }
        // Tested after done(), so a condition that comes true on the last pass still counts as
        // success.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // A pause of 2 ms leaves the transfers time to progress instead of spinning on the
        // processor.
        usleep(2000);
    }
}

// Settled means neither of the two pending states. NOT_REQUESTED counts as settled too, so this
// says something only after a request or SetFromJSON() has started work.
bool ServiceUntilSettled(CRMData& crm) {
    return ServiceUntil(crm, [&crm] {
        const CRMRequestState state = crm.GetCRMRequestState();
        return state != CRMRequestState::ENDPOINT_REQUEST_PENDING && state != CRMRequestState::IMAGE_REQUESTS_PENDING;
    });
}

// Built from the byte range and not from a C string, so zero bytes would be kept and an unwanted
// footer would show up in a comparison.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Wraps bare members into a whole reply: "\"a\":1" becomes {"message":{"a":1}}. The caller
// supplies the commas between members.
std::string Message(const std::string& members) {
    return "{\"message\":{" + members + "}}";
}

// The smallest section that makes a message valid, as a target endpoint is required. It has no
// comma at either end, so it can be joined before or after other members.
const std::string BEHAVIOUR = "\"behaviour\":{\"endpoint\":\"https://actions.example/click\"}";

// Follows one reply through its states: not requested, endpoint pending, images pending, received.
// Of its four image entries only the first two have a string "src", so two elements are expected,
// and the second takes the default placement.
TEST(CRMData, ImagesKeepTheReplyPendingUntilEveryImageHasArrived) {
    LoopbackHttpServer server;
    server.Route("/a.png", "PNG-A", "image/png");
    server.Route("/b.png", "PNG-B", "image/png");
    // Held before the request is made, so the image phase cannot end before the test has looked at
    // it.
    server.Hold("/a.png");
    server.Route("/crm",
                 Message("\"images\":[{\"src\":\"" + server.Url("/a.png") +
                         "\",\"placement\":[0.25,0.5,10,20]},"
                         "{\"src\":\"" +
                         server.Url("/b.png") + "\"},{\"placement\":[1,2,3,4]},{\"src\":7}]," +
                         "\"behaviour\":{\"endpoint\":\"https://actions.example/click\","
                         "\"clickbounds\":[0.1,0.2,0.3,0.4],\"campaign\":\"spring\"},"
                         "\"meta\":{\"id\":42}"),
                 "application/json");

    QueryProvider provider;
    CRMData crm;
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::NOT_REQUESTED);
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REQUEST_PENDING);
    // Waits for the endpoint state to be left, not for the image state to be reached, so a wrong
    // outcome fails at once on the next line instead of after the 30 second limit.
    ASSERT_TRUE(ServiceUntil(crm, [&] { return crm.GetCRMRequestState() != CRMRequestState::ENDPOINT_REQUEST_PENDING; }));
    ASSERT_EQ(crm.GetCRMRequestState(), CRMRequestState::IMAGE_REQUESTS_PENDING);

    // Entries without a string "src" make no element.
    const auto& images = crm.GetImageElements();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].placement, (Bounds{0.25f, 0.5f, 10.0f, 20.0f}));
    EXPECT_EQ(images[1].placement, CRMData::DEFAULT_BOUNDS);
    // 0.1 to 0.4 have no exact binary form, so equality holds only if the parsed numbers end up as
    // the same nearest floats as these literals.
    EXPECT_EQ(crm.GetActionInfo().clickBounds, (Bounds{0.1f, 0.2f, 0.3f, 0.4f}));

    // One image in, the other held back: still pending however often serviced.
    ASSERT_TRUE(ServiceUntil(crm, [&] { return images[1].request->IsRequestComplete(); }));
    // With /b.png complete and /a.png held, repeated servicing must neither finish the reply early
    // nor count the finished image twice.
    for (int i = 0; i < 5; ++i) {
        crm.ServiceRequests();
    }
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::IMAGE_REQUESTS_PENDING);

    server.Release("/a.png");
    ASSERT_TRUE(ServiceUntilSettled(crm));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    EXPECT_EQ(Text(images[0].request->GetData()), "PNG-A");
    EXPECT_EQ(Text(images[1].request->GetData()), "PNG-B");  // footer 0: exactly the bytes
    EXPECT_EQ(crm.GetActionInfo().endpoint, "https://actions.example/click");
    // "endpoint" and "clickbounds" are taken out of the behaviour section into their own fields,
    // which leaves "campaign" as the only payload entry.
    ASSERT_EQ(crm.GetActionInfo().payload.size(), 1u);
    EXPECT_EQ(crm.GetActionInfo().payload[0].key, "campaign");
    EXPECT_EQ(crm.GetMetadataValue("id"), CRMData::Value(42));
    EXPECT_EQ(server.CountRequests("/crm"), 1u);
    // The endpoint request is the first one the server sees, because the image addresses are known
    // only once its reply has been read.
    EXPECT_EQ(server.Requests().front().target, "/crm?session=SECRET");
}

// A reply survives as long as one of its images arrives: one failure out of two still ends
// received, two out of two ends in IMAGE_REQUESTS_FAILED. Each failed image is logged once in
// either case.
TEST(CRMData, ImageFailuresAreLoggedAndOnlyAllFailedFailsTheReply) {
    struct Case {
        std::vector<const char*> paths;
        CRMRequestState state;
        size_t failures;
    };
    // Only /a.png has a route, so the other two paths are the ones that fail.
    const Case cases[] = {
        {{"/a.png", "/missing.png"}, CRMRequestState::ENDPOINT_REPLY_RECEIVED, 1},
        {{"/missing.png", "/gone.png"}, CRMRequestState::IMAGE_REQUESTS_FAILED, 2},
        {{"/a.png"}, CRMRequestState::ENDPOINT_REPLY_RECEIVED, 0},
    };
    LoopbackHttpServer server;
    server.Route("/a.png", "PNG-A", "image/png");
    for (const Case& c : cases) {
        std::string images;
        for (const char* path : c.paths) {
            // The comma goes in front of every entry but the first. The query gives each address a
            // token that must not turn up in the log.
            images += std::string(images.empty() ? "" : ",") + "{\"src\":\"" + server.Url(path) + "?sig=TOKEN\"}";
        }
        // A new capture for each case starts the counts at zero. Declared before crm, it is
        // destroyed after it and so also covers what crm logs while being torn down.
        test::LogCapture log;
        CRMData crm;
        ASSERT_TRUE(crm.SetFromJSON(Message("\"images\":[" + images + "]," + BEHAVIOUR)));
        EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::IMAGE_REQUESTS_PENDING);
        ASSERT_TRUE(ServiceUntilSettled(crm));
        EXPECT_EQ(crm.GetCRMRequestState(), c.state);
        EXPECT_EQ(log.Count("Could not retrieve image data from '"), c.failures);
        if (c.failures > 0) {
            // The closing quote directly after the path shows that the query was cut off and not
            // merely shortened. Both cases with failures include /missing.png.
            EXPECT_TRUE(log.Contains("Could not retrieve image data from '" + server.Url("/missing.png") + "'"));
        }
        EXPECT_FALSE(log.Contains("sig=TOKEN"));
    }
}

// A message lacking its target ends invalid, yet its labels and click bounds are still read. A
// caller must therefore go by the state, not by whether elements are present.
TEST(CRMData, LabelsWithoutAnEndpointEndInvalid) {
    LoopbackHttpServer server;
    server.Route("/crm", Message("\"labels\":[{\"text\":\"Hello\"}],\"behaviour\":{\"clickbounds\":[0,0,2,2]}"),
                 "application/json");
    test::LogCapture log;
    CRMData::ClientDataProvider provider;
    CRMData crm;
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    ASSERT_TRUE(ServiceUntilSettled(crm));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::REPLY_INVALID);
    EXPECT_TRUE(log.Contains(MISSING_ENDPOINT));
    ASSERT_EQ(crm.GetLabelElements().size(), 1u);  // read all the same
    EXPECT_EQ(crm.GetLabelElements()[0].text, "Hello");
    EXPECT_EQ(crm.GetActionInfo().clickBounds, (Bounds{0, 0, 2, 2}));
}

// Separates a failed transfer from a reply that arrived but cannot be used. Status 500 ends in
// ENDPOINT_REQUEST_FAILED, while the unusable bodies sent with status 200 end in REPLY_INVALID.
TEST(CRMData, EndpointFailuresAndUnreadableRepliesEndInTheirFailureStates) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        CRMRequestState state;
        std::vector<const char*> logged;
    };
    // Text that does not parse logs the parser's error as well as INVALID_MESSAGE; valid JSON of
    // the wrong shape logs only the latter. The 5000 open brackets are a depth of 5000 against
    // MAX_JSON_DEPTH of 256, so that text is turned down before the parser sees it.
    const Case cases[] = {
        {"server error", "oops", 500, CRMRequestState::ENDPOINT_REQUEST_FAILED, {}},
        {"not json", "this is not json", 200, CRMRequestState::REPLY_INVALID,
         {"An error occurred while parsing the CRM endpoint reply - '", INVALID_MESSAGE}},
        {"empty body", "", 200, CRMRequestState::REPLY_INVALID,
         {"An error occurred while parsing the CRM endpoint reply - '", INVALID_MESSAGE}},
        {"no message", "{\"other\":{}}", 200, CRMRequestState::REPLY_INVALID, {INVALID_MESSAGE}},
        {"message not an object", "{\"message\":[1]}", 200, CRMRequestState::REPLY_INVALID, {INVALID_MESSAGE}},
        {"root an array", "[1,2,3]", 200, CRMRequestState::REPLY_INVALID, {INVALID_MESSAGE}},
        // The parser aborts the process on documents this deep; they are refused first.
        {"nested too deep", std::string(5000, '['), 200, CRMRequestState::REPLY_INVALID,
         {"nested deeper than", INVALID_MESSAGE}},
    };
    LoopbackHttpServer server;
    CRMData::ClientDataProvider provider;
    for (const Case& c : cases) {
        // The same path is routed anew on each pass, so each case relies on the new body and
        // status taking the place of the previous ones.
        server.Route("/crm", c.body, "application/json", c.status);
        test::LogCapture log;
        CRMData crm;
        ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider)) << c.name;
        ASSERT_TRUE(ServiceUntilSettled(crm)) << c.name;
        EXPECT_EQ(crm.GetCRMRequestState(), c.state) << c.name;
        for (const char* line : c.logged) {
            EXPECT_TRUE(log.Contains(line)) << c.name << ": " << line;
        }
        // The missing endpoint is reported only for a message that could be read, so it must not
        // appear for any of these replies.
        EXPECT_FALSE(log.Contains(MISSING_ENDPOINT)) << c.name;
        // Nothing is retried on its own.
        for (int i = 0; i < 3; ++i) {
            crm.ServiceRequests();
        }
        EXPECT_EQ(crm.GetCRMRequestState(), c.state) << c.name;
    }
    // One request for each of the seven cases, in spite of the three extra service calls, shows
    // that a failure triggers no second fetch.
    EXPECT_EQ(server.CountRequests("/crm"), std::size(cases));
}

// Each refusal happens before anything is sent: the state stays NOT_REQUESTED and no endpoint is
// kept that RefreshRequest() could use.
TEST(CRMData, RequestRejectsMissingInputsAndLeavesTheStateAlone) {
    // The address is filled in although the result is false, so this case passes only if the
    // return value is honoured.
    FixedProvider failing(false, "http://127.0.0.1:1/crm");
    // The opposite case: the provider reports success but gives no address, which is expected to
    // end in the same error.
    FixedProvider empty(true, "");
    CRMData::ClientDataProvider plain;
    struct Case {
        const char* base;
        const CRMData::ClientDataProvider* provider;
        const char* error;
    };
    const Case cases[] = {
        {"", &plain, "Cannot request CRM data - no base endpoint URL specified"},
        {"http://127.0.0.1:1/crm", nullptr, "Cannot request CRM data - no client data provider specified"},
        {"http://127.0.0.1:1/crm", &failing, "Cannot request CRM data - could not get the endpoint URL"},
        {"http://127.0.0.1:1/crm", &empty, "Cannot request CRM data - could not get the endpoint URL"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        CRMData crm;
        EXPECT_FALSE(crm.Request(c.base, c.provider)) << c.error;
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
        EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::NOT_REQUESTED) << c.error;
        EXPECT_FALSE(crm.RefreshRequest()) << c.error;  // nothing was stored
    }
}

TEST(CRMData, RefreshStartsOverWithTheSameEndpoint) {
    LoopbackHttpServer server;
    server.Route("/crm", Message("\"labels\":[{\"text\":\"One\"}]," + BEHAVIOUR), "application/json");
    QueryProvider provider;
    CRMData crm;
    // Nothing has been requested yet, so there is no endpoint to repeat.
    EXPECT_FALSE(crm.RefreshRequest());
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    ASSERT_TRUE(ServiceUntilSettled(crm));
    ASSERT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    ASSERT_EQ(crm.GetLabelElements().size(), 1u);

    ASSERT_TRUE(crm.RefreshRequest());
    // Checked before any servicing: the refresh itself must drop the old labels and target, so
    // that stale content is not shown while the new reply is on its way.
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REQUEST_PENDING);
    EXPECT_TRUE(crm.GetLabelElements().empty());
    EXPECT_TRUE(crm.GetActionInfo().endpoint.empty());
    ASSERT_TRUE(ServiceUntilSettled(crm));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    EXPECT_EQ(crm.GetLabelElements().size(), 1u);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The repeated request carries the provider's query again, so a refresh reaches the complete
    // address and not just the base.
    EXPECT_EQ(requests[1].target, "/crm?session=SECRET");
}

// A new request is accepted while older work is running, with a warning that depends on the phase:
// one text while the endpoint is pending, another while images are.
TEST(CRMData, RequestWarnsAboutWorkStillRunning) {
    LoopbackHttpServer server;
    server.Route("/img.png", "PNG", "image/png");
    server.Hold("/img.png");
    server.Route("/crm", Message("\"images\":[{\"src\":\"" + server.Url("/img.png") + "\"}]," + BEHAVIOUR),
                 "application/json");
    QueryProvider provider;
    CRMData crm;
    test::LogCapture log;
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    // The first endpoint request is still held (not serviced yet).
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    EXPECT_TRUE(log.Contains("Making a CRM data request to endpoint '" + server.Url("/crm") +
                             "' however there's already a pending request to '" + server.Url("/crm") + "'"));
    EXPECT_FALSE(log.Contains("SECRET"));  // the provider's parameters stay out of the log
    // The held image keeps the object in this phase, so the next request is certain to meet
    // unfinished images.
    ASSERT_TRUE(ServiceUntil(crm, [&] { return crm.GetCRMRequestState() == CRMRequestState::IMAGE_REQUESTS_PENDING; }));

    // Cleared so that the checks below see only what the third request logs; the earlier endpoint
    // warning would otherwise fail the last one.
    log.Clear();
    // Released before the old work is replaced, because the destructor of an HTTPRequest waits for
    // its queued transfer and a held image would keep it waiting. The state is still pending, as
    // crm has not been serviced since.
    server.Release("/img.png");
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    EXPECT_TRUE(log.Contains("Making a CRM data request to endpoint '" + server.Url("/crm") +
                             "' but there are pending image requests"));
    EXPECT_FALSE(log.Contains("however there's already"));
    ASSERT_TRUE(ServiceUntilSettled(crm));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
}

// Alignment is read as 0 for the near side, 1 for the centre and 2 for the far side. Unknown words
// and values of the wrong type give 0, and an unreadable font or placement leaves the default
// without dropping the label.
TEST(CRMData, LabelsReadTheirAlignmentFontAndPlacement) {
    struct Case {
        std::string label;
        int32_t alignX;
        int32_t alignY;
        int32_t font;
        Bounds placement;
    };
    const Bounds half = {0.5f, 0.25f, 2.0f, 3.0f};
    // Each fragment is put after the "text" member of a single label. 9999999999 exceeds the
    // 32-bit maximum of 2147483647, so the font falls back to 0 instead of being truncated. Of
    // five placement numbers the first four are used.
    const Case cases[] = {
        {"\"align_x\":\"centre\",\"align_y\":\"centre\",\"font\":3,\"placement\":[0.5,0.25,2,3]", 1, 1, 3, half},
        {"\"align_x\":\"right\",\"align_y\":\"bottom\"", 2, 2, 0, CRMData::DEFAULT_BOUNDS},
        // Compared exactly; "bottom" and "right" mean the far side on either axis.
        {"\"align_x\":\"Centre\",\"align_y\":\"right\"", 0, 2, 0, CRMData::DEFAULT_BOUNDS},
        {"\"align_x\":\"left\",\"align_y\":\"top\"", 0, 0, 0, CRMData::DEFAULT_BOUNDS},
        {"\"align_x\":1,\"font\":\"big\"", 0, 0, 0, CRMData::DEFAULT_BOUNDS},
        {"\"font\":9999999999", 0, 0, 0, CRMData::DEFAULT_BOUNDS},  // too large for 32 bits
        // Bounds need four numbers; three, a string among them or a non-array keep the default.
        {"\"placement\":[1,2,3]", 0, 0, 0, CRMData::DEFAULT_BOUNDS},
        {"\"placement\":[1,2,\"3\",4]", 0, 0, 0, CRMData::DEFAULT_BOUNDS},
        {"\"placement\":[1,2,3,true]", 0, 0, 0, CRMData::DEFAULT_BOUNDS},
        {"\"placement\":{\"x\":1}", 0, 0, 0, CRMData::DEFAULT_BOUNDS},
        {"\"placement\":[1,2,3,4,5]", 0, 0, 0, Bounds{1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CRMData crm;
        ASSERT_TRUE(crm.SetFromJSON(Message("\"labels\":[{\"text\":\"T\"," + c.label + "}]," + BEHAVIOUR))) << c.label;
        ASSERT_EQ(crm.GetLabelElements().size(), 1u) << c.label;
        const CRMData::LabelElement& label = crm.GetLabelElements()[0];
        EXPECT_EQ(label.alignX, c.alignX) << c.label;
        EXPECT_EQ(label.alignY, c.alignY) << c.label;
        EXPECT_EQ(label.font, c.font) << c.label;
        EXPECT_EQ(label.placement, c.placement) << c.label;
    }
    // A label built in code starts out centred, unlike one read from JSON without alignment
    // members, which gets 0 on both axes. A change to either default must keep the two apart.
    EXPECT_EQ(CRMData::LabelElement().alignX, 1);
    EXPECT_EQ(CRMData::LabelElement().alignY, 1);
}

// Bad entries are skipped one by one, so the good ones around them survive in their order.
TEST(CRMData, InvalidLabelEntriesAreSkippedWithAWarning) {
    LoopbackHttpServer server;
    server.Route("/crm",
                 Message("\"labels\":[{\"text\":\"A\"},{\"text\":5},\"B\",{\"font\":1},{\"text\":\"C\"}]," + BEHAVIOUR),
                 "application/json");
    QueryProvider provider;
    test::LogCapture log;
    CRMData crm;
    ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
    ASSERT_TRUE(ServiceUntilSettled(crm));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    ASSERT_EQ(crm.GetLabelElements().size(), 2u);
    EXPECT_EQ(crm.GetLabelElements()[0].text, "A");
    EXPECT_EQ(crm.GetLabelElements()[1].text, "C");
    // Three warnings for the three bad entries: a number as text, a bare string and an object
    // without text. The quote right after /crm also shows that the provider's query is left out.
    EXPECT_EQ(log.Count("Endpoint response for '" + server.Url("/crm") + "' includes an invalid label entry"), 3u);
}

// The members are sent as c, endpoint, b, a and so on, but come out as a, b, c, e, because jsoncpp
// keeps object members sorted by key.
TEST(CRMData, BehaviourMembersBecomeThePayloadInMemberOrder) {
    test::LogCapture log;
    CRMData crm;
    ASSERT_TRUE(crm.SetFromJSON(Message(
        "\"behaviour\":{\"c\":\"x\",\"endpoint\":\"https://actions.example/click\",\"b\":true,\"a\":1,"
        "\"d\":[1],\"e\":false,\"f\":2.5,\"g\":4294967296,\"clickbounds\":[1,2,3,4]}")));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    const CRMData::ActionInfo& action = crm.GetActionInfo();
    EXPECT_EQ(action.endpoint, "https://actions.example/click");
    EXPECT_EQ(action.clickBounds, (Bounds{1, 2, 3, 4}));
    struct Entry {
        const char* key;
        CRMData::Value value;
    };
    // Booleans turn into the integers 1 and 0. The list, the fraction 2.5 and 4294967296, which is
    // 2 to the power of 32 and does not fit 32 bits, are left out.
    const Entry expected[] = {{"a", 1}, {"b", 1}, {"c", std::string("x")}, {"e", 0}};
    // Has to stop the test on a mismatch, since the loop below indexes the payload by the expected
    // count.
    ASSERT_EQ(action.payload.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(action.payload[i].key, expected[i].key);
        EXPECT_EQ(action.payload[i].value, expected[i].value) << expected[i].key;
    }
    for (const char* key : {"d", "f", "g"}) {
        EXPECT_TRUE(log.Contains(std::string("Invalid metadata type received for key '") + key + "' - ignoring"));
    }
}

// The wrong type is reported on its own, and the message then counts as having no target, hence
// both log lines.
TEST(CRMData, NonStringEndpointIsAnErrorAndLeavesTheReplyInvalid) {
    test::LogCapture log;
    CRMData crm;
    EXPECT_FALSE(crm.SetFromJSON(Message("\"behaviour\":{\"endpoint\":17,\"a\":1}")));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::REPLY_INVALID);
    EXPECT_TRUE(log.Contains("Received a non-string value for the target endpoint"));
    EXPECT_TRUE(log.Contains(MISSING_ENDPOINT));
    // Only "a" is in the payload: the rejected endpoint must not slip in as an ordinary integer
    // entry.
    EXPECT_EQ(crm.GetActionInfo().payload.size(), 1u);
}

// Metadata follows the same type rules as the payload. An object or a null is logged and skipped,
// and the reply stays valid; looking up a skipped key gives the same empty result as looking up
// one that was never sent.
TEST(CRMData, MetadataKeepsIntegersBooleansAndStrings) {
    test::LogCapture log;
    CRMData crm;
    ASSERT_TRUE(crm.SetFromJSON(
        Message(BEHAVIOUR + ",\"meta\":{\"id\":-7,\"flag\":true,\"name\":\"spring\",\"obj\":{},\"nothing\":null}")));
    EXPECT_EQ(crm.GetMetadataValue("id"), CRMData::Value(-7));
    EXPECT_EQ(crm.GetMetadataValue("flag"), CRMData::Value(1));
    EXPECT_EQ(crm.GetMetadataValue("name"), CRMData::Value(std::string("spring")));
    EXPECT_FALSE(crm.GetMetadataValue("obj").has_value());
    EXPECT_FALSE(crm.GetMetadataValue("nothing").has_value());
    EXPECT_FALSE(crm.GetMetadataValue("absent").has_value());
    EXPECT_TRUE(log.Contains("Invalid metadata type received for key 'obj' - ignoring"));
    EXPECT_TRUE(log.Contains("Invalid metadata type received for key 'nothing' - ignoring"));
}

// One object is reused throughout, so leftovers from an earlier message would show. The return
// value agrees with the state: true for a usable message, false once it is REPLY_INVALID.
TEST(CRMData, SetFromJSONReplacesTheMessageAndReportsValidity) {
    CRMData crm;
    ASSERT_TRUE(crm.SetFromJSON(Message("\"labels\":[{\"text\":\"A\"}]," + BEHAVIOUR + ",\"meta\":{\"k\":1}")));
    EXPECT_EQ(crm.GetLabelElements().size(), 1u);
    // Sections that are absent or null are simply empty.
    ASSERT_TRUE(crm.SetFromJSON(Message("\"images\":null,\"labels\":null,\"meta\":null," + BEHAVIOUR)));
    // Without images there is nothing to wait for, so the reply is complete at once, with no
    // servicing.
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    EXPECT_TRUE(crm.GetLabelElements().empty());
    EXPECT_FALSE(crm.GetMetadataValue("k").has_value());

    test::LogCapture log;
    EXPECT_FALSE(crm.SetFromJSON("{\"message\":"));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::REPLY_INVALID);
    // Well-formed JSON that has a label but no behaviour section, so this call and not the cut-off
    // text before it accounts for the missing endpoint line.
    EXPECT_FALSE(crm.SetFromJSON(Message("\"labels\":[{\"text\":\"A\"}]")));
    EXPECT_TRUE(log.Contains(MISSING_ENDPOINT));
    // Far beyond the depth limit of 256, so the refusal must come before parsing, here for text
    // passed in directly and not fetched.
    EXPECT_FALSE(crm.SetFromJSON(std::string(100000, '{')));
}

// A handler that returns true has dealt with the reply, and the body is not read as JSON. If it
// returns false the normal reading goes ahead, and "custom-format" then fails as invalid.
TEST(CRMData, CustomReplyHandlerCanTakeOverTheReply) {
    LoopbackHttpServer server;
    server.Route("/crm", "custom-format", "text/plain");
    CRMData::ClientDataProvider provider;
    for (const bool handles : {true, false}) {
        test::LogCapture log;
        // Declared before crm because the handler holds a reference to it and must not outlive it.
        std::string seen;
        CRMData crm;
        crm.SetCustomReplyHandler([&seen, handles](WrapArray<const uint8_t> body) {
            seen.assign(body.begin(), body.end());
            return handles;
        });
        ASSERT_TRUE(crm.Request(server.Url("/crm"), &provider));
        ASSERT_TRUE(ServiceUntilSettled(crm));
        EXPECT_EQ(seen, "custom-format");
        EXPECT_EQ(crm.GetCRMRequestState(),
                  handles ? CRMRequestState::ENDPOINT_REPLY_RECEIVED : CRMRequestState::REPLY_INVALID);
        EXPECT_EQ(log.Contains(INVALID_MESSAGE), !handles);
    }
}

// Image requests may be dropped only once the reply is finished. An early call raises an assertion
// and leaves the running request in place.
TEST(CRMData, ClearingImageRequestsNeedsAFinishedReply) {
    LoopbackHttpServer server;
    server.Route("/a.png", "PNG-A", "image/png");
    server.Hold("/a.png");
    CRMData crm;
    ASSERT_TRUE(crm.SetFromJSON(Message("\"images\":[{\"src\":\"" + server.Url("/a.png") + "\"}]," + BEHAVIOUR)));
    {
        // Lives only for this block, so the count covers the early call alone and assertions
        // further down are not swallowed.
        test::AssertCapture capture;
        crm.ClearImageDataRequests();
        ASSERT_EQ(capture.Count(), 1u);
        // The text of the condition is compared literally, so rewording it in CRMData means
        // changing it here. The condition itself depends on the numeric order of CRMRequestState,
        // with the pending states below ENDPOINT_REPLY_RECEIVED.
        EXPECT_EQ(capture.Asserts()[0].expression,
                  "(int)m_state >= (int)CRMRequestState::ENDPOINT_REPLY_RECEIVED");
    }
    ASSERT_NE(crm.GetImageElements()[0].request, nullptr);  // still being fetched: kept
    server.Release("/a.png");
    ASSERT_TRUE(ServiceUntilSettled(crm));
    ASSERT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    crm.ClearImageDataRequests();
    // Only the request and the data it holds go away; the element and its address stay available.
    ASSERT_EQ(crm.GetImageElements().size(), 1u);
    EXPECT_EQ(crm.GetImageElements()[0].request, nullptr);
    EXPECT_EQ(crm.GetImageElements()[0].url, server.Url("/a.png"));
    crm.ServiceRequests();  // a finished reply stays finished
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
}

// The address check is tried alone first, then through images and click targets. Refused addresses
// never become requests; they are logged and treated as if they had not been sent.
TEST(CRMData, OnlyWebAddressesAreFetched) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"http://127.0.0.1/a.png", true},
        {"https://cdn.example/a.png?x=1", true},
        {"HTTPS://cdn.example/a.png", true},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"ftp://cdn.example/a.png", false},
        {"dict://cdn.example/", false},
        {"gopher://cdn.example/", false},
        {"javascript:alert(1)", false},
        {"data:image/png;base64,AAAA", false},
        {"cdn.example/a.png", false},  // libcurl would guess http: refused all the same
        {"//cdn.example/a.png", false},
        {"/local/a.png", false},
        {"http://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWebURL(c.url), c.web) << c.url;
    }

    LoopbackHttpServer server;
    server.Route("/a.png", "PNG-A", "image/png");
    test::LogCapture log;
    CRMData crm;
    ASSERT_TRUE(crm.SetFromJSON(Message("\"images\":[{\"src\":\"file:///etc/passwd\"},{\"src\":\"" +
                                        server.Url("/a.png") + "\"},{\"src\":\"ftp://127.0.0.1/x\"}]," + BEHAVIOUR)));
    // The refused entries leave no placeholder behind, so the accepted image moves from second
    // place to index 0.
    ASSERT_EQ(crm.GetImageElements().size(), 1u);
    EXPECT_EQ(crm.GetImageElements()[0].url, server.Url("/a.png"));
    EXPECT_TRUE(log.Contains("Ignoring CRM image with a non-web address 'file:///etc/passwd'"));
    EXPECT_TRUE(log.Contains("Ignoring CRM image with a non-web address 'ftp://127.0.0.1/x'"));
    ASSERT_TRUE(ServiceUntilSettled(crm));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);

    // A message whose only images are refused is shown without images.
    ASSERT_TRUE(crm.SetFromJSON(Message("\"images\":[{\"src\":\"file:///etc/passwd\"}]," + BEHAVIOUR)));
    // Refused images do not count as failed ones: the reply is complete at once instead of ending
    // in IMAGE_REQUESTS_FAILED.
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::ENDPOINT_REPLY_RECEIVED);
    EXPECT_TRUE(crm.GetImageElements().empty());

    // A click target that is no web address counts as no target.
    log.Clear();
    // Unlike a refused image, a refused target makes the whole message invalid, because a target
    // is required.
    EXPECT_FALSE(crm.SetFromJSON(Message("\"behaviour\":{\"endpoint\":\"file:///etc/passwd\"}")));
    EXPECT_EQ(crm.GetCRMRequestState(), CRMRequestState::REPLY_INVALID);
    EXPECT_TRUE(crm.GetActionInfo().endpoint.empty());
    EXPECT_TRUE(log.Contains("Ignoring a CRM target endpoint with a non-web address 'file:///etc/passwd'"));
    EXPECT_TRUE(log.Contains(MISSING_ENDPOINT));

    // A bare name is a server target of the view, kept; a path is neither.
    ASSERT_TRUE(crm.SetFromJSON(Message("\"behaviour\":{\"endpoint\":\"shop_2.offer\"}")));
    // Letters, digits, an underscore and a dot pass as a bare name, whereas "../etc/passwd" is
    // refused and leaves the endpoint empty.
    EXPECT_EQ(crm.GetActionInfo().endpoint, "shop_2.offer");
    EXPECT_FALSE(crm.SetFromJSON(Message("\"behaviour\":{\"endpoint\":\"../etc/passwd\"}")));
    EXPECT_TRUE(crm.GetActionInfo().endpoint.empty());
}

}  // namespace
}  // namespace tvk::http
