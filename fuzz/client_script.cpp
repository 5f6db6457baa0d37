// A compiled client-script file: either refused or decoded into parallel
// arrays of the declared length whose operands fit their opcodes; a decoded
// script then runs under a small operation limit without reading outside
// the runner's storage. It runs in a game client over a small interface (a
// root layer holding a layer and a graphic) and one entity overlay, so the
// dynamic-component commands act on real layers: after every run each
// child a layer holds sits at its own sub-id, is no layer, and the lists
// grew by no more than one entry a command.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "quellclient/client/client.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace {

using tvk::quellmark::vd2lib::IfType;
using Tree = tvk::quellmark::test::ScriptInterfaceTree;

constexpr int32_t kMaxOps = 2000;

// The seeds name the tree's components (65536 the root, 65537 the inner
// layer, 65538 the graphic) and the client's first entity overlay, index 0.
struct Fixture {
    Fixture() {
        // The window commands' option handlers ask the render core from the
        // logic thread, which this one is.
        static_cast<tvk::quellmark::QuellRenderCore_LogicThread_Common&>(tree.app->GetRenderCore()).SetThreadID();
        tvk::quellmark::EntityOverlays& overlays = tree.client().GetEntityOverlays();
        overlayRoot = overlays.GetOverlay(overlays.CreateOverlay())->front();
        layers = {IfType::Get(Tree::ROOT), IfType::Get(Tree::INNER), IfType::Get(Tree::GRAPHIC), overlayRoot};
    }
    Tree tree;
    std::shared_ptr<IfType> overlayRoot;
    std::vector<std::shared_ptr<IfType>> layers;
};

}  // namespace

TVK_FUZZ_TARGET(client_script) {
    using namespace tvk::quellmark;
    static Fixture fixture;
    GamePacket packet(data, size);
    tvk::shared_ptr<ClientScript> script = ClientScript::DecodeScript(packet);
    if (!script) return 0;
    const uint64_t count = script->m_instructions.size();
    FUZZ_CHECK(script->m_intOperands.size() == count && script->m_stringOperands.size() == count);
    FUZZ_CHECK(count <= size);
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t op = script->m_instructions[i];
        FUZZ_CHECK(op >= 0 && op <= 0xFFFF);
        if (ScriptOpHasByteOperand(op)) FUZZ_CHECK(script->m_intOperands[i] >= 0 && script->m_intOperands[i] <= 255);
        if (op != PUSH_CONSTANT_STRING) FUZZ_CHECK(script->m_stringOperands[i].empty());
    }
    // Every input starts from the same tree.
    for (const std::shared_ptr<IfType>& layer : fixture.layers) {
        FUZZ_CHECK(layer != nullptr);
        layer->m_children.clear();
    }
    g_SRStatics.m_activeComponent = {};

    // Run it as script 1 (the only one there is), gosubs to itself included.
    ClientScript::ResetCache();
    ClientScript::m_cache.Put(script, 1, 1);
    HookReq request;
    request.m_args = {HookArg(1), HookArg(int32_t(0x80000001u)), HookArg(std::string("event_opbase"))};
    g_SRStatics.ExecuteHook(request, kMaxOps, 0);
    FUZZ_CHECK(!g_SRStatics.IsExecuting());
    FUZZ_CHECK(g_SRStatics.GetIntStackSize() >= 0 && g_SRStatics.GetIntStackSize() <= ScriptRunnerImpl::STACK_SIZE);
    for (const std::shared_ptr<IfType>& layer : fixture.layers) {
        FUZZ_CHECK(layer->m_children.size() <= size_t(kMaxOps));
        for (size_t i = 0; i < layer->m_children.size(); ++i) {
            const std::shared_ptr<IfType>& child = layer->m_children[i];
            if (!child) continue;
            FUZZ_CHECK(child->m_subId == int32_t(i) && child->m_id == layer->m_id && child->m_layer == layer->m_id);
            FUZZ_CHECK(child->m_type != IfType::LAYER);
            FUZZ_CHECK(child->m_isEntityOverlay == (layer == fixture.overlayRoot));
        }
    }
    // Hook requests an input field queued are the next tick's.
    fixture.tree.client().GetInterfaceTree().GetHookQueue().clear();
    ClientScript::ResetCache();
    return 0;
}
