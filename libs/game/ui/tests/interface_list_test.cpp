// The interface list over the real store: interface, style-sheet and GUI
// animation records made by our encoders, served by the test world's store
// server to a resource provider with its network worker, delivered by the
// config provider's loaders; the test stands in as the host that registers
// the sheets and keeps the animation tables, with the engine core of a
// Mesa window for the sprites the list releases.
#include "game/ui/interface_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "assert_capture.h"
#include "cachegen/cask_pack_encoder.h"
#include "cachegen/ui_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "game/marrow5/config/tests/animation_state_machine_stand_in.h"
#include "game/marrow5/config/tests/world_config_store.h"
#include "graphics/marrow7/gui/animations/gui_animation_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"
#include "ui/stylesheets/style_sheet.h"
#include "ui/tests/test_components.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using cachegen::CaskFixtureArchive;
using cachegen::CaskFixtureGroup;
using cachegen::GameComponentRecord;

// A combined component id holds the interface in its upper 16 bits and the component's index in
// the lower 16: the button, component 2 of interface 5, is 5 << 16 | 2 = 0x50002.
constexpr int32_t kInterface = 5;
// Sheet 80 has no value of its own and names 81 as its parent, so a colour seen on the leaf can
// only have come through the parent.
constexpr int32_t kSheet = 80;

// The host's animation tables: curves from group 0, animations from group 1
// of the animations archive, each file one record.
class TableManager : public graphics::GUIAnimationManager {
public:
    const Array<graphics::GUIAnimationCurve>& GetConfigAnimationCurves() const override { return m_curves; }
    const Array<shared_ptr<graphics::GUIAnimation>>& GetConfigAnimations() const override { return m_animations; }
    // Slot 0 of both arrays has to exist before decoding starts: the decoder loads into
    // m_curves[0] and assigns m_animations[0] without growing either.
    Array<graphics::GUIAnimationCurve> m_curves{1};
    Array<shared_ptr<graphics::GUIAnimation>> m_animations{1};
};

class InterfaceListTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself; the members then stay null, which is why TearDown asks the same question.
        if (IsSkipped()) return;
        m_harness = std::make_unique<test::WorldStoreHarness>();
        std::map<uint8_t, cachegen::CaskFixtureArchive> archives = test::ConfigStageArchives();
        // Interface 5: a layer, a leaf inside it that names the style sheet,
        // a button at the root, an empty file.
        GameComponentRecord layer;
        layer.type = 19;
        GameComponentRecord leaf;
        // Component 0, the layer above, becomes the leaf's parent; the first test compares the two
        // pointers.
        leaf.layer = 0;
        leaf.typed = {3};
        leaf.styleSheet = kSheet;
        leaf.debugName = "styled";
        GameComponentRecord button;
        button.type = 8;
        button.typed = {4};
        CaskFixtureGroup ui;
        ui.id = kInterface;
        // The file id is the component's index within the interface, so the ids a lookup can find
        // here are 0 to 3, and 3 has no bytes.
        ui.fileIds = {0, 1, 2, 3};
        ui.files = {cachegen::EncodeGameComponent(layer), cachegen::EncodeGameComponent(leaf),
                    cachegen::EncodeGameComponent(button), {}};
        // This assignment replaces whatever groups the stage archives had here, leaving interface
        // 5 alone; ids 0 to 4 are gaps in the archive.
        archives[uint8_t(CaskArchive::CASK_INTERFACES->GetArchiveID())].groups = {ui};
        cachegen::StyleSheetRecord parent, child;
        parent.entries = {cachegen::StyleValue("rectangle.rgb", 0x336699)};
        child.parentId = kSheet + 1;
        CaskFixtureGroup sheet, parentSheet;
        sheet.id = kSheet;
        sheet.files = {cachegen::EncodeStyleSheet(child)};
        parentSheet.id = kSheet + 1;
        parentSheet.files = {cachegen::EncodeStyleSheet(parent)};
        archives[uint8_t(CaskArchive::CASK_STYLESHEETS->GetArchiveID())].groups = {sheet, parentSheet};
        cachegen::GUIAnimationRecord slide;
        slide.version = 1;
        slide.curvePackId = 0;
        slide.target = 4;  // x
        // The value runs from 0 to 40 along the curve below, which goes from all zeros to all
        // ones; half way is therefore 20.
        slide.keyframes = {{0}, {40}};
        CaskFixtureGroup curves, animations;
        curves.files = {cachegen::EncodeGUIAnimationCurve({{0, 0, 0, 0}, {1, 1, 1, 1}})};
        animations.id = 1;
        animations.files = {cachegen::EncodeGUIAnimation(slide)};
        archives[uint8_t(CaskArchive::CASK_UI_ANIMATIONS->GetArchiveID())].groups = {curves, animations};
        m_store = &m_harness->Serve(archives);
        m_strategies.fill(configtype::NOT_LOADED);
        m_config = std::make_unique<ConfigProvider>(*m_store, &Language::EN, &ModeGame::QUELLMARK, true, nullptr,
                                                    m_strategies, true);
        ConfigDecoderInfo sheets;
        sheets.decode = [](uint32_t, uint32_t group, uint32_t, uint32_t, const shared_ptr<Packet>& packet,
                           const std::vector<shared_ptr<Packet>>*) {
            shared_ptr<ui::StyleSheet> s = ui::StyleSheet::Pool::MakeShared();
            // The group id serves as the sheet's id, and a sheet whose packet does not load is not
            // registered.
            if (s->LoadFromPacket(group, *packet)) ui::StyleSheetRegistry::Instance().Register(int32_t(group), s);
        };
        // Sheet 80 names 81 and comes before it in the archive, so parents are looked up only
        // after the whole archive has been decoded.
        sheets.completed = [] { ui::StyleSheetRegistry::Instance().ResolveAll(); };
        m_config->SetDecoder(CaskArchive::CASK_STYLESHEETS, std::move(sheets));
        ConfigDecoderInfo anims;
        // An animation is loaded against m_curves, so the curve of group 0 has to be decoded
        // before the animation of group 1.
        anims.inOrder = true;
        // The callback writes through this into m_animations, which is declared after m_config and
        // so destroyed before it. TearDown resets the provider explicitly so that no callback
        // outlives the tables.
        anims.decode = [this](uint32_t, uint32_t group, uint32_t, uint32_t file, const shared_ptr<Packet>& packet,
                              const std::vector<shared_ptr<Packet>>*) {
            if (group == 0 && file == 0) m_animations.m_curves[0].LoadFromPacket(*packet);
            if (group == 1 && file == 0) {
                auto a = make_shared<graphics::GUIAnimation>();
                // The slot is filled only by an animation that loaded; after a failure it stays
                // empty and the playing test stops at its first assertion.
                if (a->LoadFromPacket(*packet, m_animations.m_curves)) m_animations.m_animations[0] = a;
            }
        };
        m_config->SetDecoder(CaskArchive::CASK_UI_ANIMATIONS, std::move(anims));
        m_config->SetDecoder(CaskArchive::CASK_CUTSCENES2D, ConfigDecoderInfo());
        // Each turn of the wait runs the task runner, the store and the provider from this thread.
        // The assertion leaves SetUp on a timeout, so no list is built over a half-loaded
        // provider.
        ASSERT_TRUE(test::WaitFor([&] {
            getTaskRunner().Service();
            m_store->Service();
            m_config->MainLogic();
            return m_config->GetStage() == ConfigProvider::STAGE_LOADED;
        }));
        // The factory makes the test's own component classes, which is what allows the cast to
        // TestLeaf below.
        m_list = std::make_unique<InterfaceList>(*m_store, *m_config, *m_core, &ui::test::MakeTestComponent);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The order goes from user to used: the list was given the provider and the store, the
            // provider was given the store, and the harness owns the store.
            m_list.reset();
            m_config.reset();
            m_harness.reset();
            // The registry is one instance for the whole process, so sheets left in it would be
            // seen by the next test.
            ui::StyleSheetRegistry::Instance().Clear();
        }
        MW7CoreFixture::TearDown();
    }

    test::AssertCapture m_asserts;  // the world-area list asks for a strategy these lists lack
    std::unique_ptr<test::WorldStoreHarness> m_harness;
    // Borrowed from m_harness, and dangling once that is reset.
    CaskResourceProvider* m_store = nullptr;
    configtype::ConfigTypeListContainerStrategyArray m_strategies{};
    std::unique_ptr<ConfigProvider> m_config;
    TableManager m_animations;
    std::unique_ptr<InterfaceList> m_list;
};

TEST_F(InterfaceListTest, ComponentsComeFromTheServedGroupWithTheirStyle) {
    if (IsSkipped()) return;
    EXPECT_FALSE(m_list->GetStaticComponent(0xFFFFFFFFu));
    // Set-up builds no interface, and an id with all bits set adds no slot; interfaces are built
    // on first use.
    EXPECT_EQ(m_list->GetSlotCount(), 0u);
    const shared_ptr<ui::Component>& leaf = m_list->GetStaticComponent(uint32_t(kInterface) << 16 | 1);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->GetDebugName(), "styled");
    const auto& styled = static_cast<const ui::test::TestLeaf&>(*leaf);
    EXPECT_EQ(styled.m_typedByte, 3);
    EXPECT_EQ(styled.m_rectangleRGB, 0x336699u);  // from the parent sheet
    // The address is taken before the next component lookup and compared after it, so a second
    // build in between would show.
    const ui::Interface* built = m_list->GetInterface(kInterface, false).get();
    EXPECT_EQ(m_list->GetStaticComponent(uint32_t(kInterface) << 16 | 2)->GetType(), ui::ComponentType::BUTTON);
    EXPECT_EQ(m_list->GetInterface(kInterface, false).get(), built);  // cached
    EXPECT_EQ(leaf->GetParent().get(), m_list->GetStaticComponent(uint32_t(kInterface) << 16).get());
    EXPECT_FALSE(m_list->GetStaticComponent(uint32_t(kInterface) << 16 | 3));  // the empty file
    // An interface the archive lacks is not cached.
    EXPECT_FALSE(m_list->GetInterface(9, false));
    // Slots run from 0 to the highest interface held, so 5 gives 6 of them; had interface 9 been
    // kept, there would be 10.
    EXPECT_EQ(m_list->GetSlotCount(), size_t(kInterface) + 1);
}

TEST_F(InterfaceListTest, IdsPastTheArchiveOrTheInterfaceNameNothingAndGrowNothing) {
    if (IsSkipped()) return;
    const size_t groups = m_config->GetInterfaces().size();
    // The cases below need interface 5 inside the archive's range and the first id past that range
    // outside it.
    ASSERT_GT(groups, size_t(kInterface));
    struct Case {
        uint32_t combined;
        const char* what;
    };
    // The first three cases name an interface past the archive, the last two a component past
    // interface 5, whose files end at index 3. Growing to fit interface 65534 would take 65535
    // slots.
    const Case cases[] = {
        {0xFFFE0000u, "interface 65534"},
        {uint32_t(groups) << 16, "the first interface past the archive"},
        {0x7FFF0002u, "interface 32767"},
        {uint32_t(kInterface) << 16 | 4, "the first component past the interface"},
        {uint32_t(kInterface) << 16 | 0xFFFF, "component 65535"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(m_list->GetStaticComponent(c.combined)) << c.what;
        EXPECT_FALSE(m_list->GetDynamicComponent(c.combined, 0)) << c.what;
        EXPECT_FALSE(m_list->GetComponent(c.combined, -1)) << c.what;
    }
    EXPECT_FALSE(m_list->GetInterface(int32_t(groups), false));
    EXPECT_FALSE(m_list->GetInterface(-3, false));
    // The last two cases name interface 5 and so load it, giving 6 slots; the others, and the
    // negative id, leave no trace.
    EXPECT_EQ(m_list->GetSlotCount(), size_t(kInterface) + 1);  // only the served interface was loaded
    // The largest int32_t, where id + 1 would overflow; the close has to compare without that sum
    // and do nothing.
    m_list->CloseInterface(0x7FFFFFFF);
    EXPECT_TRUE(m_list->GetInterface(kInterface, false));
}

TEST_F(InterfaceListTest, DynamicChildrenAreFoundThroughTheirCollection) {
    if (IsSkipped()) return;
    const uint32_t layerID = uint32_t(kInterface) << 16;
    const shared_ptr<ui::Component> layer = m_list->GetStaticComponent(layerID);
    ASSERT_TRUE(layer && layer->IsComponentCollection());
    // Id 12 is no index into the interface, which has four files, so the child can be found only
    // through the layer's collection.
    auto child = ui::test::DynamicLeaf(layer, 12);
    ASSERT_TRUE(static_cast<ui::ComponentCollectionBase*>(layer.get())->AddDynamicChild(child, false));
    EXPECT_EQ(m_list->GetDynamicComponent(layerID, 12).get(), child.get());
    EXPECT_EQ(m_list->GetComponent(layerID, 12).get(), child.get());
    // A child id of -1 stands for the static component itself.
    EXPECT_EQ(m_list->GetComponent(layerID, -1).get(), layer.get());
    EXPECT_FALSE(m_list->GetDynamicComponent(layerID, 13));
    EXPECT_FALSE(m_list->GetDynamicComponent(layerID | 2, 12));  // the button holds no children
}

TEST_F(InterfaceListTest, ClosingLetsTheInterfaceGoAndABuildFollowsOnNextUse) {
    if (IsSkipped()) return;
    const uint32_t buttonID = uint32_t(kInterface) << 16 | 2;
    const shared_ptr<ui::Component> held = m_list->GetStaticComponent(buttonID);
    ASSERT_TRUE(held);
    // Puts an always-loaded sprite entry under the button's id, so that the close below meets a
    // component with a sprite registered.
    m_core->GetTextureManager().GetSpriteAtlasManager().RegisterSpriteIDAlwaysLoaded(buttonID, 1, false);
    m_list->CloseInterface(40);  // beyond the list: nothing
    m_list->CloseInterface(kInterface);
    EXPECT_EQ(held.use_count(), 1);  // only this test holds it now
    const shared_ptr<ui::Component>& rebuilt = m_list->GetStaticComponent(buttonID);
    ASSERT_TRUE(rebuilt);
    // The old button is still held, so its address cannot have been reused, and a different
    // pointer proves a new build.
    EXPECT_NE(rebuilt.get(), held.get());
    m_list->Clear();
    EXPECT_EQ(m_list->GetSlotCount(), 0u);
}

TEST_F(InterfaceListTest, AServedAnimationPlaysOnAServedComponent) {
    if (IsSkipped()) return;
    ASSERT_TRUE(m_animations.GetAnimation(0));
    const shared_ptr<ui::Component> button = m_list->GetStaticComponent(uint32_t(kInterface) << 16 | 2);
    m_animations.Play(m_animations.GetAnimation(0), button, 1.0f, 0.0f, 1, 0.0f, false);
    // Two steps of 0.5 cover the length of 1.0 given to Play: 0.5 of the way from 0 to 40 is 20,
    // and the second step lands on 40.
    m_animations.MainDraw(0.5f);
    EXPECT_EQ(button->GetCurrentX(), 20);
    m_animations.MainDraw(0.5f);
    EXPECT_EQ(button->GetCurrentX(), 40);
}

}  // namespace
}  // namespace tvk::game
