// What the world gives mouse picking: the core's immediate pool to run on,
// the engine's triangle test, the focus reach is measured from, and the
// list of entities seen in the last drawn frame, which can be told they are
// no longer under test.
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/engineworld/picking/engine_picking.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {

namespace {

// The main view's slot in the nodes' visible-frame stamps.
constexpr int PICKING_VIEW_INDEX = 1;

}  // namespace

void World::InstallPicking() {
    // A world without an engine core picks nothing: with no pool picking
    // reports no hits and leaves its result alone.
    if (m_mw7Core == nullptr) return;
    SetImmediateThreadPool(&m_mw7Core->GetImmediateThreadPool());
    SetPickingTriangleTestFactory(&MakePickingTriangleTest);
}

void World::UpdatePickableEntities(unsigned frame, const math::Vector3T<float>& focus) {
    ClearPickableEntities();
    // Only a frame the main draw could have shown offers anything: before
    // the first square stands, before the environment is known, or while
    // the sky is still loading, the main draw returns without drawing, and
    // what the graph last saw is not on the screen.
    if (m_centreSquare == nullptr || !IsEnvironmentReadyToShow()) return;
    SetFocusPosition(focus);
    AddPickableEntities(frame, m_sceneGraph.GetRoot(), PICKING_VIEW_INDEX);
}

void World::NotifyPickableEntities() {
    // The scene manager never asks for distances to be refreshed here, so
    // every entity hears the "unknown" distance.
    constexpr float UNKNOWN_DISTANCE = -1.0f;
    const GraphicsApp* app = GraphicsApp::Instance();
    const unsigned tick = app != nullptr ? app->GetLogicTick() : 0u;
    for (const shared_ptr<Entity>& entity : GetPickableEntities()) entity->NotifyPickable(tick, false, UNKNOWN_DISTANCE);
}

void World::AddPickableEntities(unsigned frame, graphics::GraphNode* node, int viewIndex) {
    // A node not seen in this frame hides its whole subtree.
    if (node == nullptr || node->GetVisibleFrame(viewIndex) != frame) return;
    if (node->GetEntity() != nullptr) {
        static_cast<Entity*>(node->GetEntity())->AddPickableEntity(*this, node->GetWorldTransformationMatrix());
    }
    for (graphics::GraphNode* child : node->GetChildren()) AddPickableEntities(frame, child, viewIndex);
}

}  // namespace tvk::game
