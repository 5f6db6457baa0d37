// GUI animation and curve records on stored bytes: up to three curves, then
// one animation over them. Whatever the bytes, a record loads or is refused,
// a loaded animation evaluates to a factor in 0..1, and playing it on a
// component through the manager ends.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "graphics/marrow7/gui/animations/gui_animation_manager.h"
#include "ui/tests/test_components.h"

TVK_FUZZ_TARGET(gui_animation_records) {
    using namespace tvk;
    using namespace tvk::graphics;
    fuzz::FuzzInput in(data, size);
    // The table holds the curves that loaded, as a host keeps only those.
    std::vector<GUIAnimationCurve> loaded;
    const uint32_t count = in.Choice(4);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string_view block = in.Block();
        Packet packet(reinterpret_cast<const uint8_t*>(block.data()), block.size());
        GUIAnimationCurve curve;
        if (curve.LoadFromPacket(packet)) loaded.push_back(curve);
    }
    const Array<GUIAnimationCurve> curves(loaded.begin(), loaded.end());
    const std::string_view rest = in.Rest();
    Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    auto animation = make_shared<GUIAnimation>();
    if (!animation->LoadFromPacket(packet, curves)) {
        FUZZ_CHECK(animation->GetOutputs().empty());
        return 0;
    }
    FUZZ_CHECK(!animation->GetOutputs().empty());
    for (float progress : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
        const GUIAnimationResult r = animation->Evaluate(progress);
        FUZZ_CHECK(r.t >= 0.0f && r.t <= 1.0f);
        FUZZ_CHECK(r.from.index() == r.to.index());
    }
    GUIAnimationManager manager;
    auto leaf = make_shared<ui::test::TestLeaf>();
    leaf->SetCurrentWidth(50);
    leaf->SetCurrentHeight(20);
    manager.Play(animation, leaf, 1.0f, 0.0f, 2, 0.25f, false);
    for (int frame = 0; frame < 8; ++frame) manager.MainDraw(0.4f);
    FUZZ_CHECK(manager.GetActiveCount() == 0);
    FUZZ_CHECK(leaf->GetRGB() <= 0xFFFFFF);
    return 0;
}
