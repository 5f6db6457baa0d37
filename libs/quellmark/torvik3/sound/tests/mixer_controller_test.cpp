/*
 * Drives a Mixer's controller list through adding, mixing, removing and misuse, using a controller
 * that logs its attach and detach calls. A controller's m_wait is the number of frames until it is
 * due, and the list is kept in ascending order of it. The mixer does not lower the waits as it
 * mixes: it counts elapsed frames and subtracts them from the waits only when it settles, in
 * FixMixerWait or ahead of a list change. The smallest wait is the mixer's next wait, or -1 when
 * the list is empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/sound/mixer.h"
#include "tvl/diagnostics/error_capture.h"

namespace {

using namespace tvk::quellmark::sound;
using tvk::ErrorCapture;
using tvk::make_shared;
using tvk::shared_ptr;

// Records the notifications it receives, with the mixer's settled elapsed
// count at that moment.
class RecordingController final : public MixerController {
public:
    // The wait must be set before the controller is added, because AddController places it in the
    // list by this value.
    explicit RecordingController(int wait) { m_wait = wait; }
    void OnAttach(Mixer& mixer) override { m_events.push_back({'a', mixer.GetControllerElapsed()}); }
    void OnDetach(Mixer& mixer) override { m_events.push_back({'d', mixer.GetControllerElapsed()}); }

    struct Event {
        char kind;
        int elapsed;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> m_events;
};

// Walks the list from the front until next gives null; an empty list has a null front and yields
// an empty vector. The pointers are borrowed, so they are good only while the controllers live.
std::vector<MixerController*> Order(const Mixer& mixer) {
    std::vector<MixerController*> out;
    for (MixerController* c = mixer.GetControllers().front(); c != nullptr;
         c = tvk::SharedPtrList<MixerController>::next(*c))
        out.push_back(c);
    return out;
}

TEST(MixerController, ControllersStayInWaitOrderAndEqualWaitsKeepTheirOrder) {
    Mixer mixer;
    ErrorCapture errors(true);
    auto late = make_shared<RecordingController>(500);
    auto first = make_shared<RecordingController>(300);
    auto second = make_shared<RecordingController>(300);
    auto early = make_shared<RecordingController>(200);
    // The longest wait goes in first and the shortest last, so insertion order alone would give a
    // different list; the two waits of 300 must keep the order they were added in.
    for (const auto& c : {late, first, second, early}) mixer.AddController(c, errors);
    EXPECT_FALSE(errors.IsRaised());
    EXPECT_EQ(Order(mixer), (std::vector<MixerController*>{early.get(), first.get(), second.get(), late.get()}));
    EXPECT_EQ(mixer.GetControllerNextWait(), 200);
    EXPECT_EQ(early->GetMixer(), &mixer);
    EXPECT_EQ(late->m_events, (std::vector<RecordingController::Event>{{'a', 0}}));
}

TEST(MixerController, MixedFramesAreSettledBeforeEveryChange) {
    Mixer mixer;
    ErrorCapture errors(true);
    auto a = make_shared<RecordingController>(1000);
    auto b = make_shared<RecordingController>(400);
    mixer.AddController(a, errors);
    mixer.AddController(b, errors);
    std::vector<int> buffer(2 * 60, 0);
    mixer.DoMix(buffer.data(), 0, 60);
    mixer.PretendToMix(40);  // the gate counts pretended frames as well
    EXPECT_EQ(mixer.GetControllerElapsed(), 100);
    mixer.FixMixerWait();
    // 60 mixed and 40 pretended frames come off both waits at once: 1000 - 100 = 900 and 400 - 100
    // = 300. The elapsed count then restarts at 0, or the same frames would be subtracted twice.
    EXPECT_EQ(a->m_wait, 900);
    EXPECT_EQ(b->m_wait, 300);
    EXPECT_EQ(mixer.GetControllerNextWait(), 300);
    EXPECT_EQ(mixer.GetControllerElapsed(), 0);

    // Removing settles too, and the detach notification sees it settled.
    mixer.PretendToMix(50);
    mixer.RemoveController(b, errors);
    EXPECT_EQ(b->m_events, (std::vector<RecordingController::Event>{{'a', 0}, {'d', 0}}));
    // The 50 frames since the last settling were taken off before b left: 900 - 50 = 850.
    EXPECT_EQ(a->m_wait, 850);
    EXPECT_EQ(mixer.GetControllerNextWait(), 850);
    EXPECT_EQ(b->GetMixer(), nullptr);

    // With the last gone nothing waits and the gate passes every block.
    mixer.RemoveController(a, errors);
    EXPECT_EQ(mixer.GetControllerNextWait(), -1);
    EXPECT_TRUE(Order(mixer).empty());
    mixer.PretendToMix(100000);
    EXPECT_EQ(mixer.GetControllerElapsed(), 0);
    EXPECT_FALSE(errors.IsRaised());
}

TEST(MixerController, MisuseIsRaised) {
    Mixer mixer;
    Mixer other;
    auto c = make_shared<RecordingController>(10);
    struct Case {
        const char* name;
        void (*act)(Mixer& mixer, Mixer& other, const shared_ptr<MixerController>& c, ErrorCapture& errors);
        const char* message;  // null: nothing raised
    };
    // The cases run in this order on one controller, each starting from the state the previous one
    // left: it is unattached for the first, and attached to the first mixer from the second on.
    const Case cases[] = {
        {"removing an unattached one",
         [](Mixer& m, Mixer&, const shared_ptr<MixerController>& c, ErrorCapture& e) { m.RemoveController(c, e); },
         nullptr},
        {"attaching it",
         [](Mixer& m, Mixer&, const shared_ptr<MixerController>& c, ErrorCapture& e) { m.AddController(c, e); },
         nullptr},
        {"attaching it again",
         [](Mixer& m, Mixer&, const shared_ptr<MixerController>& c, ErrorCapture& e) { m.AddController(c, e); },
         "mixercontroller already attached"},
        {"attaching it to another",
         [](Mixer&, Mixer& o, const shared_ptr<MixerController>& c, ErrorCapture& e) { o.AddController(c, e); },
         "mixercontroller already attached"},
        {"removing it from another",
         [](Mixer&, Mixer& o, const shared_ptr<MixerController>& c, ErrorCapture& e) { o.RemoveController(c, e); },
         "mixercontroller attached to a different mixer"},
    };
    for (const Case& k : cases) {
        // A fresh capture for each case, so that one case's message is not counted in the next.
        ErrorCapture errors(true);
        k.act(mixer, other, c, errors);
        if (k.message == nullptr) {
            EXPECT_FALSE(errors.IsRaised()) << k.name;
        } else {
            ASSERT_EQ(errors.Messages().size(), 1u) << k.name;
            EXPECT_EQ(errors.Messages()[0], k.message) << k.name;
        }
    }
    // The misuse changed nothing.
    EXPECT_EQ(c->GetMixer(), &mixer);
    EXPECT_EQ(Order(mixer), (std::vector<MixerController*>{c.get()}));
    EXPECT_TRUE(Order(other).empty());
    EXPECT_EQ(other.GetControllerNextWait(), -1);
}

TEST(MixerControllerDeathTest, AControllerComingDueInsideABlockIsFatal) {
    // The threadsafe style runs the test binary again for the death statement instead of
    // continuing in a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With a wait of 100, 99 frames leave the controller one frame short of due; the last frame
    // brings the elapsed count to 100 and ends the process.
    EXPECT_DEATH(
        {
            Mixer mixer;
            ErrorCapture errors(false);
            mixer.AddController(make_shared<RecordingController>(100), errors);
            mixer.PretendToMix(99);
            mixer.PretendToMix(1);
        },
        "didn't think this was used");
}

}  // namespace
