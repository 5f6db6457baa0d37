// The sprite atlases through the texture manager, over a sprite archive in
// a local pack file made by our own encoder, on the device (Mesa under
// Xvfb): a sprite's decoration and place, read back from the atlas texture
// with glGetTexImage; eviction delays per usage type; atlas sizes under the
// device's limits; runtime and object sprites; destruction and reload.
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "assert_capture.h"
#include "cachegen/sprite_encoder.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/tests/texture_store_fixture.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;
using namespace std::chrono_literals;

// Each test asks the sprite manager for shared references and drives the system by hand, with no
// thread or real wait behind it. SetUp writes three sprites into archive 8, opens the store on it
// and starts the textures. Load then alternates provider service and draw until the sprite sits in
// an atlas. Eviction runs only when MainLogic is called, and the tests pass it invented time
// points, so minutes of delay go by in a few calls.
constexpr uint32_t kSpriteArchive = 8;
constexpr uint32_t kOtherArchive = 9;  // the texture archives: not needed here

// One sprite of one colour: 5 is 16 x 16 red, 6 4 x 4 green, 7 8 x 8 blue.
Bytes SolidSprite(int side, uint32_t colour) {
    // The palette holds a single colour and each pixel stores index 1, so index 1 stands for the
    // first palette entry, not the second.
    cachegen::SpriteFile file;
    file.fullWidth = file.fullHeight = side;
    file.palette = {colour};
    cachegen::SpriteImage image;
    image.width = image.height = side;
    image.indices.assign(size_t(side) * side, 1);
    file.sprites.push_back(image);
    return cachegen::EncodeSpriteFile(file);
}

// References are locals of each test, so they are gone before TearDown destroys the texture
// manager and then the packs it read from.
class SpriteAtlasManagerTest : public test::TextureStoreFixture {
protected:
    void SetUp() override {
        TextureStoreFixture::SetUp();
        // When the base skips, it returns before m_packs is made, and the lines below would
        // dereference a null pointer.
        if (IsSkipped()) return;
        cachegen::CaskFixtureArchive sprites;
        for (auto [id, bytes] : {std::pair<uint32_t, Bytes>{5, SolidSprite(16, 0xFF0000)},
                                 std::pair<uint32_t, Bytes>{6, SolidSprite(4, 0x00FF00)},
                                 std::pair<uint32_t, Bytes>{7, SolidSprite(8, 0x0000FF)}}) {
            cachegen::CaskFixtureGroup group;
            group.id = id;
            group.files = {bytes};
            sprites.groups.push_back(group);
        }
        // A fatal assertion inside Add only leaves Add itself, so the wrapper is what stops SetUp
        // when the pack file can't be written.
        ASSERT_NO_FATAL_FAILURE(m_packs->Add(kSpriteArchive, &sprites));
        // Without a source the archive is only listed and no pack file is written. That is enough
        // for OpenStore to find settings for the roles these tests don't use.
        m_packs->Add(kOtherArchive);
        // The roles go by position: dxt, etc, mipped, sprites, materials. Only the fourth names
        // the archive with data. Archives have to be added before this call, which opens the
        // provider over them.
        OpenStore(kOtherArchive, kOtherArchive, kOtherArchive, kSpriteArchive, kOtherArchive);
        StartTextures();
    }
    SpriteAtlasManager& Sprites() { return m_textures.GetSpriteAtlasManager(); }
    // Asked, then served frame by frame until placed.
    shared_ptr<SpriteAtlasReference> Load(int64_t hash) {
        shared_ptr<SpriteAtlasReference> reference =
            Sprites().GetSpriteReference(hash, SpriteAtlasManager::NullSpriteAtlas, SpriteLoadMode::ASYNC);
        // The limit of 50 rounds turns a sprite that never arrives into a failed check instead of
        // a hang. The result may therefore be null or not ready, and the caller has to test it.
        for (int i = 0; i < 50 && reference && !reference->IsReady(); ++i) {
            m_provider->Service();
            m_textures.MainDraw();
        }
        return reference;
    }
    // The texels of an atlas rectangle, as RGBA bytes.
    std::vector<uint8_t> Texels(const SpriteAtlas& atlas, const math::Rect<int>& rect) {
        // Atlases are taken to be square: the width serves as the row length and as the number of
        // rows.
        const uint32_t side = atlas.GetPixelWidth();
        // The whole of level 0 is read even for a small rectangle, which for a 4096 atlas means 64
        // MiB of RGBA.
        const std::vector<uint8_t> all = ReadLevel(*atlas.GetHALTexture(), GL_TEXTURE_2D, 0, size_t(side) * side);
        std::vector<uint8_t> out;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            // A texel's byte offset is (y * side + x) * 4, so in a 4096 atlas the row y = 1 starts
            // at byte 16384. Each pass copies one row of the rectangle, leaving the output tightly
            // packed.
            out.insert(out.end(), all.begin() + (size_t(y) * side + rect.x) * 4,
                       all.begin() + (size_t(y) * side + rect.x + rect.width) * 4);
        }
        return out;
    }
};

TEST_F(SpriteAtlasManagerTest, ASpriteIsPaddedPlacedAndReadBack) {
    shared_ptr<SpriteAtlasReference> sprite = Load(5);
    ASSERT_TRUE(sprite && sprite->IsReady());
    EXPECT_TRUE(sprite->HasChanged(true));
    const SpriteAtlasMapping& mapping = sprite->GetRenderMapping();
    EXPECT_EQ(mapping.m_rect.width, 18);  // one pixel of padding a side
    EXPECT_EQ(sprite->GetWidth(), 16);
    EXPECT_EQ(sprite->GetSpriteIndex(), 255);
    const SpriteAtlas& atlas = *sprite->GetSpriteAtlas();
    EXPECT_EQ(atlas.GetPixelWidth(), 4096u);
    // The UV rectangle leaves the padding out: it starts one texel in and spans 16 texels, where
    // m_rect spans 18. The value 1/4096 also means that the first sprite was placed at the atlas's
    // left edge.
    EXPECT_FLOAT_EQ(mapping.m_uvRect.x, 1.0f / 4096.0f);
    EXPECT_FLOAT_EQ(mapping.m_uvRect.width, 16.0f / 4096.0f);
    // The padding repeats the edge: all 18 x 18 texels are the sprite's red.
    const std::vector<uint8_t> texels = Texels(atlas, mapping.m_rect);
    for (size_t i = 0; i < texels.size(); i += 4) {
        ASSERT_EQ(texels[i], 0xFF) << i;
        ASSERT_EQ(texels[i + 1], 0) << i;
        ASSERT_EQ(texels[i + 3], 0xFF) << i;
    }
    EXPECT_EQ(Sprites().FindSpriteReference(5, SpriteAtlasManager::NullSpriteAtlas).get(), sprite.get());
    // Sprite indices count down from 255, so the second sprite placed gets 254.
    EXPECT_EQ(Load(6)->GetSpriteIndex(), 254);
}

TEST_F(SpriteAtlasManagerTest, OutlineModeTwoAddsTwoPixelsASide) {
    shared_ptr<SpriteAtlasReference> plain = Load(7);
    // The outline mode is packed into the hash above the sprite id, so the same sprite with and
    // without an outline has two hashes and two places.
    shared_ptr<SpriteAtlasReference> outlined = Load(7 | (int64_t(2) << HASH_OUTLINE));
    ASSERT_TRUE(plain->IsReady() && outlined->IsReady());
    EXPECT_EQ(plain->GetRenderMapping().m_rect.width, 10);
    // The padding and the outline both count on each side: 8 + 2 * (1 + 2) = 14, against 8 + 2 * 1
    // = 10 for the plain sprite. GetWidth still reports the sprite's own 8.
    EXPECT_EQ(outlined->GetRenderMapping().m_rect.width, 14);
    EXPECT_EQ(outlined->GetWidth(), 8);
}

TEST_F(SpriteAtlasManagerTest, ReleasedSpritesGoAfterTheirUsageTypesDelay) {
    const auto start = std::chrono::steady_clock::now();
    shared_ptr<SpriteAtlasReference> plain = Load(5);
    // The shift binds tighter than the OR, so this is the object-sprite bit combined with 3.
    // Object sprites get an atlas of their own, 1536 wide, which is why two atlases exist from
    // here on.
    shared_ptr<SpriteAtlasReference> object = Sprites().AddObjSpriteReference(int64_t(1) << HASH_OBJSPRITE | 3, 32, 32);
    ASSERT_TRUE(plain->IsReady() && object->IsReady());
    EXPECT_EQ(object->GetSpriteAtlas()->GetPixelWidth(), 1536u);
    plain.reset();
    object.reset();
    Sprites().MainLogic(start);  // both held by their atlases alone: timers start
    Sprites().MainLogic(start + 14900ms);
    // The reference found is a temporary that dies with this statement, so looking the sprite up
    // doesn't keep it held at the next tick. The ticks on either side place the default delay
    // between 14.9 and 15.1 seconds.
    EXPECT_NE(Sprites().FindSpriteReference(5, SpriteAtlasManager::NullSpriteAtlas), nullptr);
    Sprites().MainLogic(start + 15100ms);
    EXPECT_EQ(Sprites().FindSpriteReference(5, SpriteAtlasManager::NullSpriteAtlas), nullptr);
    EXPECT_EQ(Sprites().GetAtlases().size(), 1u);  // the emptied atlas is gone
    Sprites().MainLogic(start + 599000ms);
    EXPECT_EQ(Sprites().GetAtlases().size(), 1u);
    // The object sprite's delay lies between 599 and 600.1 seconds after the first tick, and its
    // atlas goes with it.
    Sprites().MainLogic(start + 600100ms);
    EXPECT_TRUE(Sprites().GetAtlases().empty());

    // With the disable-cache flag a released sprite goes at the next tick.
    shared_ptr<SpriteAtlasReference> quick = Load(6);
    // The flag has to be set while the reference is still held, as it is reached through it.
    quick->SetDisableCache(true);
    quick.reset();
    const auto now = std::chrono::steady_clock::now();
    Sprites().MainLogic(now);
    Sprites().MainLogic(now + 1ms);
    EXPECT_EQ(Sprites().FindSpriteReference(6, SpriteAtlasManager::NullSpriteAtlas), nullptr);
}

TEST_F(SpriteAtlasManagerTest, AlwaysLoadedSpritesAreNeverEvicted) {
    Sprites().RegisterSpriteIDAlwaysLoaded(1, 7, false);
    // Registering already creates the reference and starts the load, and the loop relies on this:
    // it dereferences the lookup's result without a null check.
    for (int i = 0; i < 50 && !Sprites().FindSpriteReference(7, SpriteAtlasManager::NullSpriteAtlas)->IsReady(); ++i) {
        m_provider->Service();
        m_textures.MainDraw();
    }
    shared_ptr<SpriteAtlasReference> seven = Sprites().FindSpriteReference(7, SpriteAtlasManager::NullSpriteAtlas);
    ASSERT_TRUE(seven && seven->IsReady());
    EXPECT_TRUE(seven->ShouldAlwaysBeLoaded());
    // From here the registration alone keeps the sprite. The 60 seconds that follow are four times
    // the default delay.
    seven.reset();
    const auto start = std::chrono::steady_clock::now();
    Sprites().MainLogic(start);
    Sprites().MainLogic(start + 60s);
    EXPECT_NE(Sprites().FindSpriteReference(7, SpriteAtlasManager::NullSpriteAtlas), nullptr);
    Sprites().UnregisterSpriteIDAlwaysLoaded(1);
    // Once unregistered, the sprite is evicted like any other: this tick starts its timer, and the
    // next comes 16 seconds later, past the 15 second delay.
    Sprites().MainLogic(start + 61s);
    Sprites().MainLogic(start + 77s);
    EXPECT_EQ(Sprites().FindSpriteReference(7, SpriteAtlasManager::NullSpriteAtlas), nullptr);
}

TEST_F(SpriteAtlasManagerTest, TheUsageMapAndTheDebugLookupReportEachSprite) {
    shared_ptr<SpriteAtlasReference> held = Load(5);
    shared_ptr<SpriteAtlasReference> dropped = Load(6);
    Sprites().RegisterSpriteIDAlwaysLoaded(2, 7, false);
    // The test holds no reference to sprite 7, so it waits for the request queue to empty instead.
    for (int i = 0; i < 50 && Sprites().GetLoadingRequestCount() > 0; ++i) {
        m_provider->Service();
        m_textures.MainDraw();
    }
    // The rectangle is copied, not bound by reference, because the sprite reference it comes from
    // is dropped on the next line.
    const math::Rect<int> droppedRect = dropped->GetRenderMapping().m_rect;
    dropped.reset();
    Sprites().MainLogic();  // its eviction timer starts
    SpriteAtlasUsageMap map;
    Sprites().GetUsageMapByID(map, int32_t(held->GetSpriteAtlas()->GetID()));
    // One sprite falls in each list: 5 is still held, 6 waits for eviction and 7 is registered as
    // always loaded.
    EXPECT_EQ(map.m_filled.size(), 1u);
    EXPECT_EQ(map.m_pending.size(), 1u);
    EXPECT_EQ(map.m_permanent.size(), 1u);
    EXPECT_FALSE(map.m_available.empty());
    EXPECT_FLOAT_EQ(map.m_filled[0].width, 18.0f / 4096.0f);

    // The outputs start with an id and usage other than the expected ones, so a lookup that left
    // them unwritten would be noticed.
    int32_t id = 0;
    SpriteAtlasUsageType usage = SpriteAtlasUsageType::OTHER;
    math::Rect<int> rect;
    const math::Rect<int>& heldRect = held->GetRenderMapping().m_rect;
    // Offset 17 is the last column of the 18 wide padded rectangle. The padding counts as a hit,
    // yet the rectangle handed back is the inner one, starting at x + 1 and 16 wide.
    ASSERT_TRUE(held->GetSpriteAtlas()->GetDetailsAtPosition(id, usage, rect, heldRect.x + 17, heldRect.y));
    EXPECT_EQ(id, 5);
    EXPECT_EQ(usage, SpriteAtlasUsageType::DEFAULT);
    EXPECT_EQ(rect.x, heldRect.x + 1);
    EXPECT_EQ(rect.width, 16);
    // A sprite waiting for eviction still occupies its place and is still found there.
    EXPECT_TRUE(held->GetSpriteAtlas()->GetDetailsAtPosition(id, usage, rect, droppedRect.x, droppedRect.y));
    EXPECT_EQ(id, 6);
    EXPECT_FALSE(held->GetSpriteAtlas()->GetDetailsAtPosition(id, usage, rect, 4000, 4000));
}

TEST_F(SpriteAtlasManagerTest, RuntimeAndObjectSpritesAndUnknownObjectHashes) {
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x7F);
    const int32_t margins[4] = {1, 2, 3, 4};
    shared_ptr<SpriteAtlasReference> runtime =
        Sprites().AddRuntimeSprite(pixels.data(), 4, 4, 0, margins, SpriteAtlasManager::NullSpriteAtlas);
    ASSERT_TRUE(runtime && runtime->IsReady());
    EXPECT_EQ(runtime->GetSpriteHash(), int64_t(0xFF81FFFE));
    // Entries 0 and 2 of the margins add to the width: 4 + 1 + 3 = 8.
    EXPECT_EQ(runtime->GetTotalWidth(), 4 + 1 + 3);
    // No object sprite was added under 9, and asking for it, even synchronously, gives null
    // instead of creating one.
    EXPECT_EQ(Sprites().GetSpriteReference(int64_t(1) << HASH_OBJSPRITE | 9, SpriteAtlasManager::NullSpriteAtlas,
                                           SpriteLoadMode::SYNC),
              nullptr);
    test::AssertCapture asserts;
    SpriteAtlasManager::GetUsageTypeFromHash(int64_t(1) << HASH_OBJSPRITE | int64_t(1) << HASH_OBJSPRITE_IS_HIGHRES);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(SpriteAtlasManagerTest, AtlasSizesFollowTheDeviceAndAnOversizedSpriteIsRefused) {
    // These are the live device's limits, changed in place, so the saved value must be put back
    // before anything else sizes a texture.
    render::RenderDeviceCaps& caps = const_cast<render::RenderDeviceCaps&>(Device().GetDeviceCaps());
    const int32_t limit = caps.m_MaxTextureSize;
    caps.m_MaxTextureSize = 1024;
    EXPECT_EQ(SpriteAtlasManager::GetSpriteAtlasSize(4096), 1024u);
    caps.m_MaxTextureSize = limit;
    SpriteAtlasManager::m_forceSpriteAtlasTo2K = true;
    EXPECT_EQ(SpriteAtlasManager::GetSpriteAtlasSize(4096), 2048u);
    // The flag only lowers sizes: 4096 becomes 2048, while 1536 is already below and stays.
    EXPECT_EQ(SpriteAtlasManager::GetSpriteAtlasSize(1536), 1536u);
    // The flag is static and outlives the test. Left on, it would shrink the atlas that another
    // test expects to be 4096 wide.
    SpriteAtlasManager::m_forceSpriteAtlasTo2K = false;

    test::LogCapture log;
    // At 5000 texels the sprite is wider than a 4096 atlas, so even an empty one can't take it.
    // The caller still gets a reference, but one that isn't ready, and no empty atlas stays
    // behind.
    std::vector<uint8_t> big(size_t(5000) * 2 * 4, 0);
    const int32_t margins[4] = {0, 0, 0, 0};
    shared_ptr<SpriteAtlasReference> huge =
        Sprites().AddRuntimeSprite(big.data(), 5000, 2, 0, margins, SpriteAtlasManager::NullSpriteAtlas);
    ASSERT_TRUE(huge);
    EXPECT_FALSE(huge->IsReady());
    EXPECT_TRUE(log.Contains("Couldn't fit requested sprite (5000x2) in a completely new atlas"));
    EXPECT_TRUE(Sprites().GetAtlases().empty());
}

TEST_F(SpriteAtlasManagerTest, AfterDestroyHeldReferencesChangeAndLoadAgain) {
    shared_ptr<SpriteAtlasReference> sprite = Load(5);
    ASSERT_TRUE(sprite->IsReady());
    sprite->HasChanged(true);
    m_textures.DestroyRenderingResources();
    EXPECT_TRUE(sprite->HasChanged(true));
    EXPECT_FALSE(sprite->IsReady());
    // Destruction queues the held sprite again by itself, so the loop below only has to serve
    // frames until the same reference is ready.
    EXPECT_EQ(Sprites().GetLoadingRequestCount(), 1u);
    m_textures.CreateRenderingResources();
    for (int i = 0; i < 50 && !sprite->IsReady(); ++i) {
        m_provider->Service();
        m_textures.MainDraw();
    }
    EXPECT_TRUE(sprite->IsReady());
    EXPECT_EQ(Sprites().GetLoadingRequestCount(), 0u);
}

}  // namespace
}  // namespace tvk::graphics
