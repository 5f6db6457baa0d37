// The game's own component kinds and hook tails on stored bytes. The first
// byte chooses: a definition made as a model, a model group or a leaf of
// the test kinds (the second byte's low bits), decoded by the game's
// component decoder through the toolkit's interface; or a hook tail alone,
// with the second byte as its version. Whatever the bytes, a definition is
// decoded or left out, a model's recolours, rematerials and transform and a
// group's cameras and transitions keep their invariants, and a hook is
// present exactly when it has a script.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "game/ui/decode_game_component.h"
#include "game/ui/game_ui_hook_properties.h"
#include "game/ui/model_component.h"
#include "game/ui/model_group_component.h"
#include "ui/interfaces/interface.h"
#include "ui/tests/test_components.h"

namespace {

using namespace tvk;

class FuzzModel final : public game::Model {
public:
    void MainDraw(const ui::ComponentDependencies&, int32_t, int32_t, float) override {}
};

class FuzzModelGroup final : public game::ModelGroup {
public:
    void MainDraw(const ui::ComponentDependencies&, int32_t, int32_t, float) override {}
};

shared_ptr<ui::Component> MakeKind(uint8_t type, uint16_t parameter) {
    if (type == uint8_t(ui::ComponentType::MODEL)) return make_shared<FuzzModel>();
    if (type == uint8_t(ui::ComponentType::MODELGROUP)) return make_shared<FuzzModelGroup>();
    return ui::test::MakeTestComponent(type, parameter);
}

void Exercise(game::Model& model, fuzz::FuzzInput& in) {
    const int32_t index = int32_t(in.Byte()) - 8;
    model.SetRecol(index, in.U16(), in.U16());
    model.SetRemat(index, int32_t(in.U32()), int32_t(in.U32()));
    const bool inRange = index >= 0 && index < game::Model::SLOT_COUNT;
    FUZZ_CHECK((model.GetRecolFrom() != nullptr) == inRange);
    FUZZ_CHECK((model.GetRematFrom() != nullptr) == inRange);
    if (inRange) {
        FUZZ_CHECK((*model.GetRematTo())[size_t(index)] >= -1);
        FUZZ_CHECK((*model.GetRematFrom())[size_t(index)] <= 65534);
    }
    model.SetModelTransform({float(int8_t(in.Byte())), 0, 0}, {0, float(int8_t(in.Byte())) / 16.0f, 0},
                            {1, 1, 1}, in.Byte());
    (void)model.GetModelTransform(in.Byte() & 1);
}

void Exercise(game::ModelGroup& group, fuzz::FuzzInput& in) {
    for (uint32_t step = 0; step < 8 && !in.Empty(); ++step) {
        switch (in.Choice(4)) {
            case 0: (void)group.AddCamera(); break;
            case 1: group.DeleteCamera(int32_t(in.Choice(6))); break;
            case 2:
                group.SetActiveCamera(int32_t(in.Choice(7)) - 1, int32_t(in.Choice(3)), int32_t(in.Byte()) - 1,
                                      in.U16());
                break;
            default: group.UpdateCameraTransition(); break;
        }
        const int32_t pending = group.GetPendingCameraIndex();
        FUZZ_CHECK(pending == -1 || group.GetCamera(pending) != nullptr);
        FUZZ_CHECK(pending == -1 || group.GetCamera(pending)->IsTransitioning());
        for (const auto& [index, camera] : group.GetCameras()) {
            const float ratio = camera.GetTransitionRatio();
            FUZZ_CHECK(ratio >= 0.0f && ratio <= 1.0f);
        }
    }
}

}  // namespace

TVK_FUZZ_TARGET(engine_interface_component) {
    fuzz::FuzzInput in(data, size);
    if (in.Choice(2) == 1) {
        const int32_t version = int8_t(in.Byte());
        const std::string_view rest = in.Rest();
        Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
        game::GameUIHookProperties hooks;
        const bool any = hooks.Decode(packet, version);
        bool present = false;
        for (uint32_t type = 0; type < game::HookProperties::HOOK_TYPE_COUNT; ++type) {
            const game::Hook* hook = hooks.GetProperties().GetHook(game::HookType(type));
            FUZZ_CHECK((hook != nullptr) == hooks.HasHook(game::HookType(type)));
            FUZZ_CHECK(hook == nullptr || hook->IsInit());
            present = present || hook != nullptr;
        }
        FUZZ_CHECK(any || !present);
        return 0;
    }
    const std::string_view definition = in.Block();
    std::vector<Packet> packets;
    packets.emplace_back(reinterpret_cast<const uint8_t*>(definition.data()), definition.size());
    const shared_ptr<ui::Interface> built = ui::Interface::Pool::MakeShared(
        4, false, packets, ui::Interface::Factory(&MakeKind), &game::DecodeGameComponent);
    FUZZ_CHECK(built);
    const shared_ptr<ui::Component>& c = built->GetStaticComponent(0);
    if (!c) return 0;
    if (c->GetType() == ui::ComponentType::MODEL) Exercise(static_cast<game::Model&>(*c), in);
    if (c->GetType() == ui::ComponentType::MODELGROUP) {
        auto& group = static_cast<game::ModelGroup&>(*c);
        const int32_t active = group.GetActiveCameraIndex();
        FUZZ_CHECK(active >= 0 && active <= 255);
        FUZZ_CHECK(group.GetPendingCameraIndex() == -1);
        Exercise(group, in);
    }
    return 0;
}
