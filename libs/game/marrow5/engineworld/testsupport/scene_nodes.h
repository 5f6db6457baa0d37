#pragma once
// Test support for scene nodes: a fixture whose tests take their graph nodes
// from the node pool (made before each test, emptied after it), and a light
// source placed as the scene places one, on a node of its own.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/scene/static_point_light.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {

class GraphNodePoolTest : public ::testing::Test {
protected:
    void SetUp() override { graphics::GraphNode::InitPool(); }
    void TearDown() override { graphics::GraphNode::DeletePool(); }
};

// A light of `record` (in no world) on a new node, hung under `parent` when
// one is given, standing where the record says, its box made.
inline shared_ptr<LightSource> PlacedLight(const shared_ptr<StaticPointLight>& record, uint32_t id,
                                           graphics::GraphNode* parent = nullptr) {
    graphics::GraphNode* node = graphics::GraphNode::Create();
    if (parent != nullptr) parent->AddChild(node);
    shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, shared_ptr<WorldBase>(), nullptr, record, id);
    node->SetEntity(light.get());
    light->SetTranslation(light->GetLocalPosition());
    light->RecalculateAABB();
    return light;
}

}  // namespace tvk::game
