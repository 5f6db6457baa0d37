#pragma once
// For tests: two component kinds of the toolkit's base classes, a leaf
// (as a rectangle) whose typed part is one byte, kept, and a collection
// (as a layer) whose typed part is empty; both count the calls the toolkit
// makes on them. The factory makes a collection for type 19 and a leaf for
// every other type but 7, which it refuses.
#include <cstdint>
#include <string>

#include "ui/components/component_collection_base.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui::test {

class TestLeaf : public Component {
public:
    ComponentType GetType() const override { return m_type; }
    void MainDraw(const ComponentDependencies&, int32_t, int32_t, float) override { ++m_draws; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t) override {
        m_typedByte = packet.g1();
        return m_typedByte != 0xEE;  // the byte that refuses the kind's part
    }
    void FlagLayoutDirty() override { ++m_layoutDirty; }
    void OnResizeAnimation() override {
        ++m_resizes;
        Component::OnResizeAnimation();
    }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override {
        ++m_sheetsLoaded;
        sheet.LoadPropertyValueIfSet(m_rectangleRGB, StyleEntryID(8), true);
    }
    int32_t GetLinkedStaticComponentID() const override { return m_linkTo; }
    bool LinkStaticComponent(const shared_ptr<Component>& target) override {
        m_linked = target;
        return target->GetType() != ComponentType::TEXT;
    }

    ComponentType m_type = ComponentType::RECTANGLE;
    uint8_t m_typedByte = 0;
    int32_t m_draws = 0;
    int32_t m_layoutDirty = 0;
    int32_t m_resizes = 0;
    int32_t m_sheetsLoaded = 0;
    uint32_t m_rectangleRGB = 0;
    int32_t m_linkTo = -1;
    weak_ptr<Component> m_linked;  // weak: two components may link to each other
};

class TestCollection : public ComponentCollection {
public:
    ComponentType GetType() const override { return ComponentType::LAYER; }
    void MainDraw(const ComponentDependencies&, int32_t, int32_t, float) override {}
    bool DecodeTypedComponentProperties(Packet&, int32_t) override { return true; }
    void FlagLayoutDirty() override { ++m_layoutDirty; }
    int32_t m_layoutDirty = 0;
};

inline shared_ptr<Component> MakeTestComponent(uint8_t type, uint16_t) {
    if (type == uint8_t(ComponentType::LAYER)) return make_shared<TestCollection>();
    if (type == 7) return {};
    auto leaf = make_shared<TestLeaf>();
    leaf->m_type = ComponentType(type);
    return leaf;
}

// A dynamic leaf or collection under a parent, with the encoded id.
inline shared_ptr<TestLeaf> DynamicLeaf(const shared_ptr<Component>& parent, int32_t encodedID) {
    auto leaf = make_shared<TestLeaf>();
    leaf->Initialise(parent, encodedID);
    return leaf;
}
inline shared_ptr<TestCollection> DynamicCollection(const shared_ptr<Component>& parent, int32_t encodedID) {
    auto c = make_shared<TestCollection>();
    c->Initialise(parent, encodedID);
    return c;
}

}  // namespace tvk::ui::test
