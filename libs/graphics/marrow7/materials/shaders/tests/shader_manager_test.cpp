// The permutation cache on the device (Mesa under Xvfb): every type built
// through GetShader, at once and on the pool's contexts; texts shared across
// layouts; refused requests; the preload list's format, its checks and its
// cut-off; one rebuild per frame; device loss; and a point drawn by a cached
// shader where the view-transforms block puts it.
#include "graphics/marrow7/materials/shaders/shader_manager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/clip_plane_effect.h"
#include "graphics/marrow7/materials/shadereffects/vertex_transforms_2d_effect.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/marrow7/materials/shaders/tests/type_layouts.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "hal/time/date_tools.h"
#include "hal/time/frame_time.h"
#include "hal/filesystem/file_system.h"
#include "log_capture.h"
#include "math/matrix/projection.h"
#include "tvl/serialise/data_serialise.h"

namespace tvk::graphics {
namespace {

// Joins the mandatory effects of the type's vertex and pixel sources, because GetShader refuses a
// request that lacks any of them. Dereferencing the enum value looks up the type's pair of
// sources, so the type must be a real one, below SHADER_TYPE_COUNT.
EffectList Mandatory(ShaderType type) {
    const ShaderTypeValue& pair = *type;
    return pair.m_vertexSource->GetMandatoryEffects() | pair.m_pixelSource->GetMandatoryEffects();
}

const render::VertexElementDesc kPositionOnly[] = {
    {0, "aVertexPosition", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0}};
const render::VertexElementDesc kPositionColour[] = {
    {0, "aVertexPosition", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
    {0, "aVertexColour", render::SHADER_INPUT_FORMAT_FLOAT4, false, render::VERTEX_USAGE_COLOUR, 0}};
// The same two elements as kPositionColour, but the colour is read from stream 1 instead of stream
// 0. The layouts therefore give different cache keys, while the shader's inputs keep the same
// names and formats. KeysThatDifferOnlyInLayoutShareOneShader relies on this.
const render::VertexElementDesc kPositionColourTwoStreams[] = {
    {0, "aVertexPosition", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
    {1, "aVertexColour", render::SHADER_INPUT_FORMAT_FLOAT4, false, render::VERTEX_USAGE_COLOUR, 0}};

class ShaderManagerTest : public test::ProgramDrawFixture {
protected:
    // Makes three layouts but registers two. A registered layout can be found again from its hash,
    // which the preload list needs; m_twoStreams stays unregistered and serves as a second key for
    // a shader. VIEW_TRANSFORMS is enabled here, so its module is ready before a test builds a
    // shader or sets constants.
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        // The base fixture may have skipped the test, in which case there is no device to draw
        // with and the rest of the setup must not run.
        if (IsSkipped()) return;
        // A fatal failure inside a called function returns from that function alone. The macro
        // makes it end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_position.Create(kPositionOnly, 1);
        m_positionColour.Create(kPositionColour, 2);
        m_twoStreams.Create(kPositionColourTwoStreams, 2);
        render::VertexDeclarationManager::Instance().Register(&m_position);
        render::VertexDeclarationManager::Instance().Register(&m_positionColour);
        m_effects.EnableEffect(VIEW_TRANSFORMS, true);
    }
    // GoogleTest also runs this after a SetUp that skipped or failed, so the declaration manager
    // may not exist and is tested first.
    void TearDown() override {
        if (render::VertexDeclarationManager::InstancePtr() != nullptr) {
            render::VertexDeclarationManager::Instance().Unregister(&m_position);
            render::VertexDeclarationManager::Instance().Unregister(&m_positionColour);
            for (const auto& layout : m_layouts.All()) {
                // A layout may have been handed out without being registered, or another one with
                // the same hash may hold the place. Comparing the pointer found under the hash
                // makes sure that only this very object is taken out.
                if (render::VertexDeclarationManager::Instance().GetVertexDeclaration(layout->hash()) == layout.get()) {
                    render::VertexDeclarationManager::Instance().Unregister(layout.get());
                }
            }
        }
        // m_effects is a member and outlives TearDown, so its device resources have to be released
        // here, before the base fixture takes its own part down.
        m_effects.DestroyRenderingResources();
        ProgramDrawFixture::TearDown();
    }

    // The permutations a test serialises: type, list, layout.
    shared_ptr<Shader>& Build(ShaderManager& manager, ShaderType type, const render::VertexDeclaration* declaration,
                              uint8_t flags = 0) {
        // Returns a reference to the cache's own slot, not a copy, so tests can compare addresses
        // to learn whether two requests hit the same entry. With flags 0 the shader is ready on
        // return.
        return manager.GetShader(type, m_effects, Mandatory(type), declaration, flags);
    }

    // Preloaded and threaded shaders link on the pool and are bound by the
    // render thread's PreRender.
    void WaitUntilReady(Shader& shader) {
        // Polls until the shader is ready, its link has failed or 60 seconds have passed.
        // PreRender has to be called in the loop because it does the binding that follows a
        // finished link. The function returns no verdict, so callers test IsReady themselves.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!shader.IsReady() && shader.GetProgram().GetLinkState() != render::ShaderProgramLinkState::FAILED &&
               std::chrono::steady_clock::now() < deadline) {
            shader.PreRender(m_effects);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // If the loop ended at the deadline the link may still be running. This waits for it, and
        // one more PreRender then binds the result.
        shader.GetProgram().WaitForAsyncCompile();
        shader.PreRender(m_effects);
    }

    static Packet Serialised(const ShaderManager& manager) {
        Packet packet;
        manager.SerialisePermutations(packet);
        return packet;
    }

    // Gives the layout that fits a type's shader and, by default, registers it so that its hash
    // can be resolved when a preload list is written or read. Pass false for a layout that the
    // list must leave out.
    const render::VertexDeclaration* LayoutFor(ShaderType type, bool registered = true) {
        const render::VertexDeclaration* layout = m_layouts.For(type, m_effects);
        if (registered) render::VertexDeclarationManager::Instance().Register(layout);
        return layout;
    }

    EffectManager m_effects;
    render::VertexDeclaration m_position;
    render::VertexDeclaration m_positionColour;
    render::VertexDeclaration m_twoStreams;
    // Holds the layouts that LayoutFor hands out, so their pointers stay good for the whole test.
    // TearDown walks this collection to unregister them before it is destroyed.
    test::TypeLayouts m_layouts;
};

TEST_F(ShaderManagerTest, EveryTypeIsBuiltAndBoundThroughGetShader) {
    ShaderManager manager(64);
    for (int type = 0; type < SHADER_TYPE_COUNT; ++type) {
        SCOPED_TRACE(ShaderTypeStrings[type]);
        shared_ptr<Shader>& shader = Build(manager, ShaderType(type), LayoutFor(ShaderType(type)));
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->GetType(), ShaderType(type));
        EXPECT_TRUE(shader->GetProgram().IsReady());
        EXPECT_TRUE(shader->IsReady());
        // The second ask is the cache's.
        EXPECT_EQ(&Build(manager, ShaderType(type), LayoutFor(ShaderType(type))), &shader);
    }
    // Each type was asked for twice, so a created count equal to the number of types shows that
    // the second asks built nothing. The equal number of unique shaders shows that no two types
    // share one.
    EXPECT_EQ(manager.GetCreatedCount(), unsigned(SHADER_TYPE_COUNT));
    EXPECT_EQ(manager.GetUniqueShaders().size(), size_t(SHADER_TYPE_COUNT));
}

TEST_F(ShaderManagerTest, EveryTypeLinksOnThePoolContexts) {
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    ShaderManager manager(64);
    // All shaders are requested before the first one is waited for, so many links can be under way
    // at once. The raw pointers stay valid because the manager keeps the shaders and lives to the
    // end of the test.
    std::vector<Shader*> shaders;
    for (int type = 0; type < SHADER_TYPE_COUNT; ++type) {
        shared_ptr<Shader>& shader = Build(manager, ShaderType(type), LayoutFor(ShaderType(type)), render::SHADER_COMPILE_THREADED_ASYNC);
        ASSERT_TRUE(shader) << ShaderTypeStrings[type];
        EXPECT_EQ(shader->GetCompileFlags(), render::SHADER_COMPILE_THREADED_ASYNC);
        shaders.push_back(shader.get());
    }
    for (Shader* shader : shaders) {
        WaitUntilReady(*shader);
        EXPECT_TRUE(shader->IsReady()) << ShaderTypeStrings[shader->GetType()];
    }
}

TEST_F(ShaderManagerTest, KeysThatDifferOnlyInLayoutShareOneShader) {
    ShaderManager manager(8);
    // This reference into the cache is used again after a second entry has been added, so the
    // cache must not move its entries when it grows.
    shared_ptr<Shader>& first = Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_twoStreams);
    shared_ptr<Shader>& second = Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour);
    ASSERT_TRUE(first);
    // Two slots point to one shader, and the counters differ in what they count. GetCreatedCount
    // and GetUniqueShaders see one shader, while CountShadersOfType and GetCacheSize count keys
    // and so give 2.
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(manager.GetCreatedCount(), 1u);
    EXPECT_EQ(manager.GetUniqueShaders().size(), 1u);
    EXPECT_EQ(manager.CountShadersOfType(SHADER_TYPE_TERRAIN_SIMPLE), 2u);
    EXPECT_EQ(manager.GetCacheSize(), 2u);
}

TEST_F(ShaderManagerTest, RefusedRequestsBuildNothing) {
    struct Case {
        const char* what;
        ShaderType type;
        EffectList list;
        const char* logged;
    };
    // Starts from a complete mandatory list, so the added effect is the one thing wrong with the
    // request and the expected message can have no other cause.
    EffectList unlisted = Mandatory(SHADER_TYPE_TERRAIN_SIMPLE);
    unlisted.Add(WATER_COMMON);
    // Bit 62 of the second word stands for effect number 64 + 62 = 126, which is past the last
    // effect. The messages contain the types' numbers, 8 and 15, so reordering the type enum
    // changes the expected text. The last case has no message to look for and must only assert.
    const Case cases[] = {
        {"unlisted effect", SHADER_TYPE_TERRAIN_SIMPLE, unlisted,
         "Requested effects not available in provided shader. Shader type: 8"},
        {"mandatory effect missing", SHADER_TYPE_TERRAIN_SIMPLE, EffectList(),
         "Missing mandatory effects for requested shader. Shader type: 8"},
        {"bit past the last effect", SHADER_TYPE_GUI,
         Mandatory(SHADER_TYPE_GUI) | EffectList::FromWords(0, uint64_t(1) << 62),
         "Requested effects not available in provided shader. Shader type: 15"},
        {"no such type", ShaderType(SHADER_TYPE_COUNT + 3), EffectList(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own manager, so the zero counts below speak for that one request. The
        // captures must also exist before GetShader runs, or its assert and log line would go past
        // them.
        ShaderManager manager(4);
        test::AssertCapture asserts;
        test::LogCapture log;
        // A refused request still returns a reference, to an empty pointer. Callers therefore have
        // to test the pointer before using the shader.
        shared_ptr<Shader>& shader = manager.GetShader(c.type, m_effects, c.list, &m_position);
        EXPECT_FALSE(shader);
        EXPECT_FALSE(asserts.Asserts().empty());
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        EXPECT_EQ(manager.GetCreatedCount(), 0u);
        EXPECT_TRUE(manager.GetUniqueShaders().empty());
    }
}

TEST_F(ShaderManagerTest, PreloadListRoundTripsAndPreloadsOnePerCall) {
    ShaderManager source(8);
    for (ShaderType type : {SHADER_TYPE_TERRAIN_SIMPLE, SHADER_TYPE_TERRAIN_SHADOW, SHADER_TYPE_MODEL_GEOMETRY_SHADOW}) {
        shared_ptr<Shader>& shader = Build(source, type, LayoutFor(type));
        ASSERT_TRUE(shader);
        // At a frame time of 0, a last use at -25 lies 25 seconds in the past. The record stores
        // that age as 25, and the reading manager turns it back into 0 - 25 = -25, which the last
        // check of this test expects.
        shader->GetProgram().SetLastUsedTimeSeconds(-25.0f);
    }
    Packet packet = Serialised(source);
    EXPECT_EQ(packet.GetSize(), ShaderManager::PERMUTATION_HEADER_SIZE + 3 * ShaderManager::PERMUTATION_RECORD_SIZE);
    // The header reads the same on every host.
    EXPECT_EQ(packet.GetDataPtr()[0], ShaderManager::PERMUTATION_FORMAT_VERSION);
    EXPECT_EQ(packet.GetDataPtr()[1], ShaderManager::PERMUTATION_BINARY_TYPE);
    EXPECT_EQ(packet.GetDataPtr()[13], 3);

    std::vector<ShaderPermutation> records;
    ASSERT_TRUE(source.DeserialisePermutations(records, packet));
    ASSERT_EQ(records.size(), 3u);
    // The order of the records is not assumed: each one is checked against the mandatory list and
    // the layout of the type it names.
    for (const ShaderPermutation& record : records) {
        EXPECT_EQ(record.m_effects, Mandatory(ShaderType(record.m_type)));
        EXPECT_EQ(record.m_declarationHash, LayoutFor(ShaderType(record.m_type))->hash());
        EXPECT_EQ(record.m_secondsSinceLastUse, 25u);
    }

    ShaderManager target(8);
    // Preloading has no caller to pass an effect manager with each request, so the manager must be
    // given one before it accepts a list.
    target.Initialise(&m_effects);
    test::LogCapture log;
    target.AcceptPreloadData("PreloadList", packet);
    EXPECT_TRUE(log.Contains("Shader preload list loaded from PreloadList"));
    // Each call takes one record, so the cache grows 1, 2, 3. The preloading state has to hold
    // before each call and end with the last record.
    for (size_t built = 1; built <= 3; ++built) {
        ASSERT_TRUE(target.IsPreloadingShaders());
        target.PreloadShaders();
        EXPECT_EQ(target.GetCacheSize(), built);
    }
    EXPECT_FALSE(target.IsPreloadingShaders());
    for (const Shader* held : target.GetUniqueShaders()) {
        // The set gives out pointers to const, but waiting calls PreRender, which changes the
        // shader. The cast is valid because the shaders themselves were not created const.
        Shader* shader = const_cast<Shader*>(held);
        WaitUntilReady(*shader);
        EXPECT_TRUE(shader->IsReady());
        // The age travels with the record, so a shader that was preloaded but not drawn keeps its
        // old last use. Otherwise each run would make it look fresh, and it would never reach the
        // cut-off.
        EXPECT_FLOAT_EQ(shader->GetProgram().GetLastUsedTimeSeconds(), -25.0f);
    }
}

TEST_F(ShaderManagerTest, DamagedPreloadListsAreRefusedWithTheirReason) {
    ShaderManager source(4);
    // A last use at time 0 keeps the record inside the cut-off, so the good list holds exactly one
    // record for the cases to damage.
    Build(source, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour)->GetProgram().SetLastUsedTimeSeconds(0.0f);
    const Packet good = Serialised(source);
    ASSERT_EQ(good.GetSize(), ShaderManager::PERMUTATION_HEADER_SIZE + ShaderManager::PERMUTATION_RECORD_SIZE);
    struct Case {
        const char* what;
        size_t at;  // byte changed; the size to cut to when `cut`
        bool cut;
        const char* logged;
    };
    // Each case damages one thing. Byte 0 holds the version, byte 1 the binary type, byte 9 the
    // last byte of the date and byte 13 the low byte of the count. A cut to 7 bytes ends inside
    // the date, which is why that case expects the date message and not one about size.
    const Case cases[] = {
        {"older format", 0, false, "being given version 65 instead of 64"},
        {"other binary type", 1, false, "being given binary type 4 instead of 3"},
        {"other build", 9, false, "different C++ compilation date"},
        {"no records", 13, false, "being given 0 elements!"},
        {"record cut short", good.GetSize() - 1, true, "Decoded data different than expected"},
        {"header cut short", 7, true, "different C++ compilation date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes(good.GetDataPtr(), good.GetDataPtr() + good.GetSize());
        if (c.cut) {
            bytes.resize(c.at);
        } else if (c.at == 13) {
            bytes[13] = 0;
        } else {
            // The cast keeps the sum within one byte, so 255 wraps to 0. Either way the byte
            // differs from the good one.
            bytes[c.at] = static_cast<unsigned char>(bytes[c.at] + 1);
        }
        Packet packet(bytes);
        std::vector<ShaderPermutation> records;
        test::LogCapture log;
        EXPECT_FALSE(source.DeserialisePermutations(records, packet));
        // A refused list must hand over nothing, not even the records read before the damage was
        // noticed.
        EXPECT_TRUE(records.empty());
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines().back());
    }
}

TEST_F(ShaderManagerTest, BuiltInListPreloadsNothing) {
    ShaderManager manager(4);
    manager.Initialise(&m_effects);
    // The built-in list queues nothing, so starting a preload leaves the manager idle.
    // PreloadShaders may still be called in that state and must do nothing.
    EXPECT_FALSE(manager.UseDefaultPermutations());
    manager.StartShaderPreload();
    EXPECT_FALSE(manager.IsPreloadingShaders());
    manager.PreloadShaders();
    EXPECT_EQ(manager.GetCacheSize(), 0u);
}

TEST_F(ShaderManagerTest, OnlyRecentlyUsedPermutationsWithKnownLayoutsAreWritten) {
    ShaderManager manager(8);
    const float now = FrameTime::GetSecondsSinceProgramStart();
    // The limit is 43200 seconds, or 12 hours, and it is inclusive: an age of exactly the limit is
    // written, and the next permutation, one second older, is dropped.
    Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour)
        ->GetProgram()
        .SetLastUsedTimeSeconds(now - ShaderManager::MAX_SECONDS_SINCE_LAST_USE);
    Build(manager, SHADER_TYPE_TERRAIN_SHADOW, &m_positionColour)
        ->GetProgram()
        .SetLastUsedTimeSeconds(now - ShaderManager::MAX_SECONDS_SINCE_LAST_USE - 1.0f);
    // A layout nobody registered cannot be found again by the next run.
    Build(manager, SHADER_TYPE_GUI, LayoutFor(SHADER_TYPE_GUI, false))->GetProgram().SetLastUsedTimeSeconds(now);
    // A second key of a shader already written adds no record.
    Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_twoStreams);
    ASSERT_EQ(manager.GetCacheSize(), 4u);

    Packet packet = Serialised(manager);
    std::vector<ShaderPermutation> records;
    ASSERT_TRUE(manager.DeserialisePermutations(records, packet));
    // Four keys leave one record. The shadow shader is too old, the GUI layout is not registered,
    // and the two simple terrain keys share a single shader.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_type, SHADER_TYPE_TERRAIN_SIMPLE);
    EXPECT_EQ(records[0].m_secondsSinceLastUse, 43200u);
}

TEST_F(ShaderManagerTest, PreloadSkipsRecordsItCannotBuild) {
    EffectList unlisted = Mandatory(SHADER_TYPE_TERRAIN_SIMPLE);
    unlisted.Add(WATER_COMMON);
    // Three records, each with a different fault: a type that does not exist, an effect the type
    // does not list, and a hash that no registered layout has. The first is logged as 128, which
    // is SHADER_TYPE_COUNT + 100, so adding a shader type changes that message.
    const ShaderPermutation records[] = {
        {uint8_t(SHADER_TYPE_COUNT + 100), EffectList(), m_positionColour.hash(), 0},
        {uint8_t(SHADER_TYPE_TERRAIN_SIMPLE), unlisted, m_positionColour.hash(), 0},
        {uint8_t(SHADER_TYPE_TERRAIN_SIMPLE), Mandatory(SHADER_TYPE_TERRAIN_SIMPLE), 0x12345u, 0},
    };
    // The packet is written by hand because SerialisePermutations writes what a manager has built,
    // and none of these can be built. The fields must follow the order that
    // DeserialisePermutations reads.
    Packet packet(ShaderManager::PERMUTATION_HEADER_SIZE + 3 * ShaderManager::PERMUTATION_RECORD_SIZE);
    packet.p1(ShaderManager::PERMUTATION_FORMAT_VERSION);
    packet.p1(ShaderManager::PERMUTATION_BINARY_TYPE);
    // The date must be that of this build. With another one the whole list would be refused and no
    // record would be looked at.
    packet.p8(int64_t(datetools::GetCompilationDate()));
    packet.p4(uint32_t(3));
    DataSerialise<Packet> out(&packet, std::endian::native == std::endian::big);
    for (const ShaderPermutation& r : records) {
        out << r.m_type << r.m_effects.GetWord(0) << r.m_effects.GetWord(1) << r.m_declarationHash
            << r.m_secondsSinceLastUse;
    }

    ShaderManager manager(4);
    manager.Initialise(&m_effects);
    test::AssertCapture asserts;
    test::LogCapture log;
    manager.AcceptPreloadData("PreloadList", packet);
    ASSERT_TRUE(manager.IsPreloadingShaders());
    for (int i = 0; i < 3; ++i) manager.PreloadShaders();
    EXPECT_FALSE(manager.IsPreloadingShaders());
    EXPECT_EQ(manager.GetCacheSize(), 0u);
    // A bad record is logged and passed over without an assert, whereas the same request made
    // through GetShader asserts. Three calls must use up the three records even though none of
    // them builds.
    EXPECT_TRUE(asserts.Asserts().empty());
    EXPECT_TRUE(log.Contains("expecting a shader type of 128 to exist!  Skipping load."));
    EXPECT_TRUE(log.Contains("skips a permutation of shader type 8"));
    EXPECT_TRUE(log.Contains("couldn't get a vertex declaration from the stored hash"));
}

TEST_F(ShaderManagerTest, ReloadRebuildsOneShaderPerFrame) {
    ShaderManager manager(8);
    manager.Initialise(&m_effects);
    std::vector<Shader*> shaders;
    for (ShaderType type : {SHADER_TYPE_TERRAIN_SIMPLE, SHADER_TYPE_TERRAIN_SHADOW, SHADER_TYPE_GUI}) {
        shaders.push_back(Build(manager, type, LayoutFor(type)).get());
    }
    // The count is shared by all managers and tests in the process, so it is compared with its
    // value before the reload and not with a fixed number.
    const uint32_t before = Shader::m_constructedShaderCount;
    manager.ReloadShadersFromSource(SHADER_RELOAD_UNTIL_COMPILED);
    EXPECT_EQ(manager.GetReloadQueueSize(), 3u);
    for (size_t frame = 0; frame < 3; ++frame) {
        // The queue keeps its length while it is worked through: it reads 3 before each of the
        // three frames and drops to 0 once the last shader is done. Its size therefore does not
        // tell how many rebuilds are left.
        EXPECT_EQ(manager.GetReloadQueueSize(), 3u) << frame;
        manager.MainLogic();
    }
    EXPECT_EQ(manager.GetReloadQueueSize(), 0u);
    // One more frame with an empty queue must change nothing.
    manager.MainLogic();
    for (Shader* shader : shaders) EXPECT_TRUE(shader->IsReady()) << ShaderTypeStrings[shader->GetType()];
    // A rebuild is no new shader.
    EXPECT_EQ(Shader::m_constructedShaderCount, before);

    // This mode does all the rebuilding inside the call, so the queue is already empty on return
    // and no frame is needed.
    manager.ReloadShadersFromSource(SHADER_RELOAD_UNTIL_COMPILED_NOW);
    EXPECT_EQ(manager.GetReloadQueueSize(), 0u);
    for (Shader* shader : shaders) EXPECT_TRUE(shader->IsReady());
}

TEST_F(ShaderManagerTest, DeviceLossDropsAndRemakesThePrograms) {
    ShaderManager manager(8);
    manager.Initialise(&m_effects);
    // The raw pointer is used across the device loss. The Shader object stays in the cache
    // throughout; what is dropped and made again is the program inside it.
    Shader* shader = Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour).get();
    ASSERT_TRUE(shader->IsReady());
    manager.DestroyRenderingResources();
    EXPECT_FALSE(shader->IsReady());
    EXPECT_FALSE(shader->GetProgram().IsReady());
    manager.CreateRenderingResources();
    // The shader is ready again without a new GetShader call, so callers that hold a shader need
    // not ask for it again after a device loss.
    EXPECT_TRUE(shader->IsReady());
    EXPECT_EQ(manager.GetCacheSize(), 1u);
}

TEST_F(ShaderManagerTest, PreloadListIsWrittenAtShutDownAndReadByTheNextRun) {
    const std::string mode = "preload_round_trip";
    {
        ShaderManager writer(8);
        writer.Initialise(&m_effects);
        // This names the folder for the list and must come before Destroy, which writes it. The
        // reader below passes the same mode and so finds the same list.
        ASSERT_TRUE(writer.InitialisePreloadFromDisk(mode));
        ASSERT_TRUE(Build(writer, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour));
        Build(writer, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour)->GetProgram().SetLastUsedTimeSeconds(-60.0f);
        // The store finishes its queued write when it goes.
        writer.Destroy();
        EXPECT_EQ(writer.GetCacheSize(), 0u);
    }
    ShaderManager reader(8);
    reader.Initialise(&m_effects);
    ASSERT_TRUE(reader.InitialisePreloadFromDisk(mode));
    test::LogCapture log;
    reader.StartShaderPreload();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends when the list has been accepted, when the manager reports that it falls back to its
    // defaults, or after 20 seconds. FileSystem::Service has to be called in the loop so that the
    // queued read can complete. The assert that follows tells the first outcome from the other
    // two.
    while (!reader.IsPreloadingShaders() && !log.Contains("so using defaults") &&
           std::chrono::steady_clock::now() < deadline) {
        FileSystem::Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(reader.IsPreloadingShaders());
    EXPECT_TRUE(log.Contains("Shader preload list loaded from"));
    reader.PreloadShaders();
    ASSERT_EQ(reader.GetCacheSize(), 1u);
    const Shader* shader = *reader.GetUniqueShaders().begin();
    EXPECT_EQ(shader->GetType(), SHADER_TYPE_TERRAIN_SIMPLE);
    EXPECT_EQ(shader->GetEffects(), Mandatory(SHADER_TYPE_TERRAIN_SIMPLE));
    // The list stores an age, not a time. The writer's last use at -60 becomes an age of 60, and
    // the reader counts it back from its own clock.
    EXPECT_FLOAT_EQ(shader->GetProgram().GetLastUsedTimeSeconds(), FrameTime::GetSecondsSinceProgramStart() - 60.0f);
}

// A library file broken on disk (developer builds read newer disk copies):
// the rebuild gives up after its attempts instead of holding the render
// thread, and a mended file builds again.
TEST_F(ShaderManagerTest, ARebuildThatKeepsFailingIsSkippedAfterItsAttempts) {
    namespace ssp = shadersourceprovider;
    ShaderManager manager(4);
    manager.Initialise(&m_effects);
    Shader* shader = Build(manager, SHADER_TYPE_GUI, LayoutFor(SHADER_TYPE_GUI)).get();
    ASSERT_TRUE(shader && shader->IsReady());

    // The source root and the resource cache are shared by the whole process. The real root is
    // kept so that both can be put back for the tests that follow.
    const std::string realRoot = ssp::GetSourceRoot();
    // The process id in the folder name keeps test programs that run at the same time from
    // overwriting each other's broken file.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("engine-shader-rebuild-" + std::to_string(::getpid()));
    ssp::SetSourceRoot(root.string());
    ssp::ClearResourceCache();
    const std::filesystem::path path(GetResourcePath(GUI_VS));
    std::filesystem::create_directories(path.parent_path());
    const std::string broken = "void main() { gl_Position = notDeclaredAnywhere; }\n";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(path, std::ios::binary) << broken;
    // Finds out whether this build reads disk copies at all, by asking for the file and comparing
    // it with the broken text. Where it does not, the reload would build the good text and the
    // checks below would have no meaning.
    const bool diskCopiesRead = ssp::GetRawResourceData(GUI_VS) == broken;

    if (diskCopiesRead) {
        // The checks in this block are EXPECT, not ASSERT, because an ASSERT would return from the
        // test and skip the restoring of the root and the cache below.
        test::LogCapture log;
        manager.ReloadShadersFromSource(SHADER_RELOAD_UNTIL_COMPILED_NOW);
        EXPECT_EQ(log.Count("Shader GUI could not be built after 3 attempts and is skipped"), 1u);
        EXPECT_FALSE(shader->IsReady());
        // Mended: the next reload builds it.
        std::filesystem::remove(path);
        ssp::SetSourceRoot(realRoot);
        // The cache is not cleared by hand here, so the reload itself has to pick up the mended
        // text.
        manager.ReloadShadersFromSource(SHADER_RELOAD_UNTIL_COMPILED_NOW);
        EXPECT_TRUE(shader->IsReady());
    }
    ssp::SetSourceRoot(realRoot);
    ssp::ClearResourceCache();
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(root, ignored);
    // The skip comes last because it returns from the test, and the cleanup above has to run on
    // this path too.
    if (!diskCopiesRead) GTEST_SKIP() << "this build reads no disk copies of the library";
}

TEST(ShaderManagerFolderTest, GameModeNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
    // A name must be a single plain folder name. Empty names, dots alone, both kinds of slash, a
    // drive colon and control characters are refused. So is x..y, which names no parent folder but
    // contains two dots in a row.
    const Case cases[] = {
        {"runescape", true}, {"mode_2", true}, {"", false}, {".", false}, {"..", false},
        {"../etc", false},   {"a/b", false},   {"a\\b", false}, {"c:", false}, {"x..y", false},
        {"tab\there", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShaderManager::IsSafeFolderName(c.name), c.safe) << c.name;
    ShaderManager manager(1);
    test::LogCapture log;
    // Checks that the rule is applied where the name is used, not just in the helper: the call
    // returns false and logs the reason.
    EXPECT_FALSE(manager.InitialisePreloadFromDisk(std::string("../../elsewhere")));
    EXPECT_TRUE(log.Contains("is no folder name"));
}

// A module that records the order it is asked in.
class RecordingEffect final : public ShaderEffect {
public:
    // Keeps references to the test's vectors, so these must be alive whenever the manager calls
    // the module. The references also let the const methods below append to them.
    RecordingEffect(int id, std::vector<int>& calls, std::vector<int>& binds) : m_id(id), m_calls(calls), m_binds(binds) {}
    void SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader&) const override {
        m_calls.push_back(m_id);
    }
    void BindConstBufferToShader(render::ShaderProgram&) const override { m_binds.push_back(m_id); }

private:
    int m_id;
    std::vector<int>& m_calls;
    std::vector<int>& m_binds;
};

TEST_F(ShaderManagerTest, EnabledModulesSetConstantsInTypeOrder) {
    EffectManager effects;
    std::vector<int> calls;
    std::vector<int> binds;
    // The last argument is true for these modules, which derive from ShaderEffect. The plain
    // Effect switches in ScopeSetsInTypeOrderAndRestoresOnlyWhatItTouched pass false.
    effects.SetEffectObject(FOG_DISTANCE, std::make_unique<RecordingEffect>(FOG_DISTANCE, calls, binds), true);
    effects.SetEffectObject(TINT, std::make_unique<RecordingEffect>(TINT, calls, binds), true);
    effects.SetEffectObject(VERTEX_COLOUR, std::make_unique<RecordingEffect>(VERTEX_COLOUR, calls, binds), true);
    effects.EnableEffect(TINT, true);
    effects.EnableEffect(FOG_DISTANCE, true);
    // ToggleEffect returns the new state, so two calls give false and then true and leave
    // FOG_DISTANCE enabled for the checks below.
    EXPECT_FALSE(effects.ToggleEffect(FOG_DISTANCE));
    EXPECT_TRUE(effects.ToggleEffect(FOG_DISTANCE));
    // The result is the given list cut down to what is enabled: VERTEX_COLOUR has a module but is
    // off, and SSAO was not enabled either, so TINT alone remains.
    EXPECT_EQ(effects.BuildShaderEffectList({TINT, VERTEX_COLOUR, SSAO}), EffectList({TINT}));

    ShaderManager manager(4);
    Shader& shader = *Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour);
    render::DrawCallState state;
    // The disabled module is not asked.
    effects.SetShaderConstants(state, Primary(), shader, EffectList({VERTEX_COLOUR, TINT, FOG_DISTANCE}));
    // The test does not assume which of the two types has the lower number. It was FOG_DISTANCE's
    // module that was set first and TINT that was enabled first, so neither order of calls can
    // stand in for the order of types.
    const int lower = FOG_DISTANCE < TINT ? FOG_DISTANCE : TINT;
    const int upper = FOG_DISTANCE < TINT ? TINT : FOG_DISTANCE;
    EXPECT_EQ(calls, (std::vector<int>{lower, upper}));
    // Binding covers every type of the list, enabled or not.
    effects.BindConstBufferToShader(shader.GetProgram(), EffectList({VERTEX_COLOUR, TINT}));
    EXPECT_EQ(binds.size(), 2u);
    {
        // The scope turns TINT off and VERTEX_COLOUR on, and its destructor puts both back. The
        // inner braces matter, since the checks after them need the destructor to have run.
        EffectStateSaveRestore scope(effects, {{TINT, false}, {VERTEX_COLOUR, true}});
        EXPECT_FALSE(effects.IsEnabled(TINT));
    }
    EXPECT_TRUE(effects.IsEnabled(TINT));
    EXPECT_FALSE(effects.IsEnabled(VERTEX_COLOUR));
}

TEST_F(ShaderManagerTest, ViewTransformsConstantsReachTheDrawState) {
    ShaderManager manager(4);
    Shader& shader = *Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour);
    const auto& module = m_effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    render::DrawCallState state;
    m_effects.SetShaderConstants(state, Primary(), shader, Mandatory(SHADER_TYPE_TERRAIN_SIMPLE));
    const render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    // Each entry pairs a slot with a buffer. The pointer must be the module's current buffer and
    // the slot the module's own, since the draw binds exactly what is recorded here.
    ASSERT_EQ(pipeline.GetVSConstBuffers().size(), 1u);
    EXPECT_EQ(pipeline.GetVSConstBuffers()[0].first, uint32_t(module.GetSlot()));
    EXPECT_EQ(pipeline.GetVSConstBuffers()[0].second, &module.GetConstBuffer());
    ASSERT_EQ(pipeline.GetPSConstBuffers().size(), 1u);
}

TEST_F(ShaderManagerTest, ViewTransformsBlockHoldsTheCameraAndDepthParameters) {
    EffectManager effects;
    effects.EnableEffect(VIEW_TRANSFORMS, true);
    auto& module = effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    // Reads the block back from the device, so the checks cover the upload and not just the
    // module's own copy. The vector starts at -1, which shows up wherever nothing was read. In
    // floats, 0 to 3 are the camera position, 4 to 51 three matrices and 52 to 55 the depth
    // parameters.
    const auto readBlock = [&] {
        std::vector<float> block(ViewTransformsEffect::CONST_BUFFER_SIZE / 4, -1.0f);
        glBindBuffer(GL_UNIFORM_BUFFER, module.GetConstBuffer().GetNativeBuffer());
        glGetBufferSubData(GL_UNIFORM_BUFFER, 0, ViewTransformsEffect::CONST_BUFFER_SIZE, block.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        return block;
    };
    // Before any camera: zero position, identity matrices, zero depth parameters.
    std::vector<float> block = readBlock();
    EXPECT_EQ(std::vector<float>(block.begin(), block.begin() + 4), std::vector<float>(4, 0.0f));
    for (int matrix = 0; matrix < 3; ++matrix) {
        // In a 4 x 4 matrix of 16 floats the diagonal is at 0, 5, 10 and 15, which are the
        // multiples of 5.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(block[size_t(4 + 16 * matrix + i)], i % 5 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(std::vector<float>(block.begin() + 52, block.end()), std::vector<float>(4, 0.0f));

    // A new matrix is the identity, and the translation is in row 3. A view that only moves by
    // (-3, 0, 7) belongs to a camera at the opposite point, (3, 0, -7).
    math::Matrix44T<float> view;
    view[3][0] = -3.0f;
    view[3][2] = 7.0f;
    module.SetViewTransforms(view, math::Matrix44T<float>(), 1.0f, 1000.0f);
    block = readBlock();
    EXPECT_EQ(std::vector<float>(block.begin(), block.begin() + 3), (std::vector<float>{3.0f, 0.0f, -7.0f}));
    // The first matrix starts at float 4, and element [3][0] is 3 * 4 + 0 = 12 floats into it.
    EXPECT_EQ(block[4 + 12], -3.0f);
    // For near 1 and far 1000 the four values are 1000, 1 - 1000 = -999, 1000 and 1. With near at
    // 1, far and far / near are the same number.
    EXPECT_EQ(std::vector<float>(block.begin() + 52, block.end()), (std::vector<float>{1000.0f, -999.0f, 1000.0f, 1.0f}));

    // Device loss keeps the values: the block is made again from them.
    effects.DestroyRenderingResources();
    effects.CreateRenderingResources();
    block = readBlock();
    EXPECT_EQ(std::vector<float>(block.begin() + 52, block.end()), (std::vector<float>{1000.0f, -999.0f, 1000.0f, 1.0f}));
    // This manager is local to the test, so the fixture's TearDown does not release its resources
    // and the test has to.
    effects.DestroyRenderingResources();
}

TEST_F(ShaderManagerTest, ClipPlaneReachesThePixelStageAtItsSlot) {
    m_effects.EnableEffect(CLIP_PLANE, true);
    ASSERT_TRUE(m_effects.IsEnabled(CLIP_PLANE));
    auto& module = m_effects.GetEffect<ClipPlaneEffect>(CLIP_PLANE);
    module.SetClipPlane({0.0f, 1.0f, 0.0f, -12.5f});
    float stored[4] = {};
    glBindBuffer(GL_UNIFORM_BUFFER, module.GetConstBuffer().GetNativeBuffer());
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(stored), stored);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    EXPECT_EQ(std::vector<float>(stored, stored + 4), (std::vector<float>{0.0f, 1.0f, 0.0f, -12.5f}));

    ShaderManager manager(4);
    // CLIP_PLANE is not in the mandatory list, so it is added by hand. The program has the
    // ClipPlane block that is looked up below only when the effect is requested.
    EffectList list = Mandatory(SHADER_TYPE_MODEL_GEOMETRY);
    list.Add(CLIP_PLANE);
    shared_ptr<Shader>& shader = manager.GetShader(SHADER_TYPE_MODEL_GEOMETRY, m_effects, list,
                                                   LayoutFor(SHADER_TYPE_MODEL_GEOMETRY));
    ASSERT_TRUE(shader && shader->IsReady());
    // The program's block is bound to the module's slot when the shader is made.
    const GLuint native = shader->GetProgram().GetNativeShaderProgram();
    const GLuint blockIndex = glGetUniformBlockIndex(native, "ClipPlane");
    ASSERT_NE(blockIndex, GL_INVALID_INDEX);
    GLint binding = -1;
    glGetActiveUniformBlockiv(native, blockIndex, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, module.GetSlot());
    // The slot is fixed at 9 here and again in the pipeline check, so moving the module to another
    // slot fails the test even if program and module still agree.
    EXPECT_EQ(module.GetSlot(), 9);

    render::DrawCallState state;
    m_effects.SetShaderConstants(state, Primary(), *shader, EffectList({CLIP_PLANE}));
    const render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    // The plane is used by the pixel stage alone, so nothing may be recorded for the vertex stage,
    // unlike the view transforms, which go to both.
    EXPECT_TRUE(pipeline.GetVSConstBuffers().empty());
    ASSERT_EQ(pipeline.GetPSConstBuffers().size(), 1u);
    EXPECT_EQ(pipeline.GetPSConstBuffers()[0].first, 9u);
    EXPECT_EQ(pipeline.GetPSConstBuffers()[0].second, &module.GetConstBuffer());
}

TEST_F(ShaderManagerTest, GuiProjectionIsSetOnTheProgram) {
    m_effects.EnableEffect(VERTEX_TRANSFORMS2D, true);
    auto& module = m_effects.GetEffect<VertexTransforms2D>(VERTEX_TRANSFORMS2D);
    EXPECT_EQ(module.GetTransforms(), math::Matrix44T<float>());
    math::Matrix44T<float> projection;
    // The box runs from 0 to 640 across and from 480 at the bottom to 0 at the top, so y grows
    // downwards. The scales are 2 / 640 and 2 / (0 - 480) = -2 / 480, and the offsets -1 and 1.
    // Pixel (0, 0) thus lands at (-1, 1), the top left corner.
    math::Matrix44OrthographicLH(projection, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 1.0f,
                                 math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    module.SetTransforms(projection);

    ShaderManager manager(4);
    shared_ptr<Shader>& shader = Build(manager, SHADER_TYPE_LINE, LayoutFor(SHADER_TYPE_LINE));
    ASSERT_TRUE(shader && shader->IsReady());
    render::DrawCallState state;
    m_effects.SetShaderConstants(state, Primary(), *shader, Mandatory(SHADER_TYPE_LINE));
    shader->GetProgram().SetProgramActive();
    const GLuint native = shader->GetProgram().GetNativeShaderProgram();
    float set[16] = {};
    glGetUniformfv(native, glGetUniformLocation(native, "uProjectionMatrix"), set);
    EXPECT_FLOAT_EQ(set[0], 2.0f / 640.0f);
    EXPECT_FLOAT_EQ(set[5], -2.0f / 480.0f);
    EXPECT_FLOAT_EQ(set[12], -1.0f);
    EXPECT_FLOAT_EQ(set[13], 1.0f);
}

// A point where the camera's block puts it, drawn into a render-target set:
// a camera at (10, 20, 0) looking down +z through a pixel-sized
// orthographic box.
TEST_F(ShaderManagerTest, DrawnPointLandsWhereTheViewTransformsPutIt) {
    auto& module = m_effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    math::Matrix44T<float> projection;
    const float halfWidth = float(WINDOW_WIDTH) / 2.0f;
    const float halfHeight = float(WINDOW_HEIGHT) / 2.0f;
    // The box is as many units wide and high as the target has pixels, so one world unit covers
    // one pixel and the expected position can be worked out by adding and subtracting.
    math::Matrix44OrthographicLH(projection, -halfWidth, halfWidth, -halfHeight, halfHeight, 1.0f, 100.0f, math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    const auto viewAt = [](float x, float y) {
        math::Matrix44T<float> view;
        view[3][0] = -x;
        view[3][1] = -y;
        return view;
    };
    module.SetViewTransforms(viewAt(10.0f, 20.0f), projection, 1.0f, 100.0f);
    EXPECT_FLOAT_EQ(module.GetViewTransforms().GetCameraPos().x, 10.0f);
    EXPECT_FLOAT_EQ(module.GetZBufferParams().x, 100.0f);
    EXPECT_FLOAT_EQ(module.GetZBufferParams().y, -99.0f);

    ShaderManager manager(4);
    shared_ptr<Shader>& shader = Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour);
    ASSERT_TRUE(shader && shader->IsReady());
    render::ShaderProgram& program = shader->GetProgram();
    // The model matrix is a plain uniform of the program and not part of the camera's block, so it
    // has to be set separately. The identity leaves the vertex where the array puts it.
    program.SetShaderConstMatrix4(HashedString("uModelMatrix"), 1u, &math::Matrix44T<float>::IDENTITY);

    const GLuint native = program.GetNativeShaderProgram();
    const GLint position = glGetAttribLocation(native, "aVertexPosition");
    const GLint colour = glGetAttribLocation(native, "aVertexColour");
    // A location of -1 would mean that the linked program does not use the attribute, and
    // converting it to unsigned below would give an invalid index.
    ASSERT_GE(position, 0);
    ASSERT_GE(colour, 0);
    // Position, then colour: 7 floats, with the colour starting after 3. The halves put the point
    // on a pixel's centre, away from the edge where rounding could choose a neighbour.
    const float vertex[] = {50.5f, 50.5f, 50.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    GLuint vao = 0;
    GLuint vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertex), vertex, GL_STATIC_DRAW);
    glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glVertexAttribPointer(GLuint(colour), 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(GLuint(position));
    glEnableVertexAttribArray(GLuint(colour));
    Primary().GetImmediateContext().SetDepthStencilState(
        &render::BuiltinStates::Instance().m_DepthDisabledDepthStencilState);

    // The scene's own colour target, the size of the window.
    shared_ptr<render::RenderTargets> targets = make_shared<render::RenderTargets>();
    render::Texture::Desc colourDesc;
    colourDesc.m_Width = WINDOW_WIDTH;
    colourDesc.m_Height = WINDOW_HEIGHT;
    colourDesc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    ASSERT_TRUE(targets->Create("PointScene", render::TEXTURE_TYPE_2D, &colourDesc, 1, render::Texture::Desc(), 0));
    Primary().SetRenderTargets(targets.get());

    // Draws the point with the current camera and returns the red, green and blue of one pixel.
    // Clearing first matters because the target is reused: without it a point drawn with an
    // earlier camera would still be there.
    const auto drawnAt = [&](int x, int y) {
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
        Primary().ClearRenderTargets(&black, 1);
        program.SetProgramActive();
        // The draw is issued directly and not through a draw state, so the block has to be bound
        // by hand. The module is asked for its buffer on each call because SetViewTransforms can
        // replace it with another one.
        glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(module.GetSlot()), module.GetConstBuffer().GetNativeBuffer());
        glBindVertexArray(vao);
        glDrawArrays(GL_POINTS, 0, 1);
        std::vector<uint8_t> pixel(4, 0);
        Primary().ReadColourTargetData(targets.get(), pixel.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                       unsigned(x), unsigned(y), 1, 1);
        pixel.resize(3);
        return pixel;
    };
    const std::vector<uint8_t> magenta{255, 0, 255};
    const std::vector<uint8_t> black{0, 0, 0};
    // World (50.5, 50.5) seen from (10, 20) is 40.5 right of and 30.5 above
    // the middle of the 96 x 64 target.
    const int cx = WINDOW_WIDTH / 2;
    const int cy = WINDOW_HEIGHT / 2;
    // The middle is (48, 32), so the point covers pixel (88, 62), whose centre is (88.5, 62.5).
    // The check of the middle shows that the point did not fill the target.
    EXPECT_EQ(drawnAt(cx + 40, cy + 30), magenta);
    EXPECT_EQ(drawnAt(cx, cy), black);
    // Moving the camera moves the point the other way.
    module.SetViewTransforms(viewAt(30.0f, 40.0f), projection, 1.0f, 100.0f);
    // From (30, 40) the point is 20.5 right of and 10.5 above the middle, which is pixel (68, 42).
    // The old pixel must be black again.
    EXPECT_EQ(drawnAt(cx + 20, cy + 10), magenta);
    EXPECT_EQ(drawnAt(cx + 40, cy + 30), black);

    // The device goes back to the back buffer before the targets are released, so it is not left
    // drawing into a set that is gone.
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    render::RenderTargets::SafeReset(targets);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}


// Two views in one frame: each draw keeps the block of the camera it was
// given, and a block no longer current is dropped after six frame ends.
TEST_F(ShaderManagerTest, TwoViewsInOneFrameEachDrawWithTheirOwnCamera) {
    auto& module = m_effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    ShaderManager manager(4);
    Shader& shader = *Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour);
    const auto viewAt = [](float x) {
        math::Matrix44T<float> view;
        view[3][0] = -x;
        return view;
    };
    render::DrawCallState first;
    render::DrawCallState second;
    module.SetViewTransforms(viewAt(5.0f), math::Matrix44T<float>(), 1.0f, 100.0f);
    // The draw state records the buffer that is current at this moment. Setting the second camera
    // must therefore use another buffer; writing into the same one would change the first draw as
    // well.
    m_effects.SetShaderConstants(first, Primary(), shader, EffectList({VIEW_TRANSFORMS}));
    module.SetViewTransforms(viewAt(9.0f), math::Matrix44T<float>(), 2.0f, 50.0f);
    m_effects.SetShaderConstants(second, Primary(), shader, EffectList({VIEW_TRANSFORMS}));
    const render::ShaderConstBuffer* a = first.GetRenderPipelineState().GetVSConstBuffers()[0].second;
    const render::ShaderConstBuffer* b = second.GetRenderPipelineState().GetVSConstBuffers()[0].second;
    ASSERT_NE(a, b);
    EXPECT_EQ(second.GetRenderPipelineState().GetPSConstBuffers()[0].second, b);
    const auto cameraX = [](const render::ShaderConstBuffer* buffer) {
        float position[4] = {};
        glBindBuffer(GL_UNIFORM_BUFFER, buffer->GetNativeBuffer());
        glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(position), position);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        return position[0];
    };
    EXPECT_EQ(cameraX(a), 5.0f);
    EXPECT_EQ(cameraX(b), 9.0f);
    // The first contents and the two cameras.
    EXPECT_EQ(module.GetBufferHistory().GetHeldBufferCount(), 3u);
    // Seven frame ends go past the limit of six, so the first contents and the first camera are
    // dropped and the current block stays. The pointer a may not be read after this loop, and the
    // last check asks the module for its buffer again.
    for (int frame = 0; frame < 7; ++frame) m_effects.OnEndFrame();
    EXPECT_EQ(module.GetBufferHistory().GetHeldBufferCount(), 1u);
    EXPECT_EQ(cameraX(&module.GetConstBuffer()), 9.0f);
}

// Without uniform buffers the programs have plain uniforms and each draw
// sets them from the modules.
TEST_F(ShaderManagerTest, WithoutUniformBuffersEachDrawGetsPlainUniforms) {
    // The override has to be in place before the effects are enabled, as that is when a module
    // makes its buffer. The fixture's own manager enabled VIEW_TRANSFORMS in SetUp with the
    // device's real capabilities, so the test uses a new one.
    test::CapsOverride caps;
    caps.Get().m_UniformBuffers = false;
    EffectManager effects;
    effects.EnableEffect(VIEW_TRANSFORMS, true);
    effects.EnableEffect(CLIP_PLANE, true);
    ASSERT_TRUE(effects.IsEnabled(VIEW_TRANSFORMS) && effects.IsEnabled(CLIP_PLANE));
    auto& view = effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    auto& clip = effects.GetEffect<ClipPlaneEffect>(CLIP_PLANE);
    EXPECT_FALSE(view.GetBufferHistory().IsCreated());
    math::Matrix44T<float> camera;
    camera[3][1] = -4.0f;
    view.SetViewTransforms(camera, math::Matrix44T<float>(), 1.0f, 1000.0f);
    clip.SetClipPlane({0.0f, 1.0f, 0.0f, -2.5f});
    EXPECT_FALSE(clip.GetBufferHistory().IsCreated());

    ShaderManager manager(4);
    // The uniforms a program reads, set by one draw's constants; those the
    // compiler dropped read as absent.
    const auto drawnWith = [&](Shader& shader, const EffectList& list) {
        render::DrawCallState state;
        effects.SetShaderConstants(state, Primary(), shader, list);
        EXPECT_TRUE(state.GetRenderPipelineState().GetVSConstBuffers().empty());
        EXPECT_TRUE(state.GetRenderPipelineState().GetPSConstBuffers().empty());
        shader.GetProgram().SetProgramActive();
        const GLuint native = shader.GetProgram().GetNativeShaderProgram();
        return [native](const char* name, int count) {
            std::vector<float> values;
            const GLint location = glGetUniformLocation(native, name);
            if (location == -1) return values;
            // glGetUniformfv writes as many floats as the uniform has, whatever the caller
            // expects. The room is for a whole matrix, and the result is cut to the count
            // afterwards.
            values.assign(16, 0.0f);
            glGetUniformfv(native, location, values.data());
            values.resize(size_t(count));
            return values;
        };
    };
    EffectList clipList = Mandatory(SHADER_TYPE_MODEL_GEOMETRY);
    clipList.Add(CLIP_PLANE);
    shared_ptr<Shader>& clipped = manager.GetShader(SHADER_TYPE_MODEL_GEOMETRY, effects, clipList,
                                                    LayoutFor(SHADER_TYPE_MODEL_GEOMETRY));
    ASSERT_TRUE(clipped && clipped->IsReady());
    const auto clippedUniform = drawnWith(*clipped, clipList);
    EXPECT_EQ(clippedUniform("uClipPlane", 4), (std::vector<float>{0.0f, 1.0f, 0.0f, -2.5f}));
    Shader& terrain = *Build(manager, SHADER_TYPE_TERRAIN_SIMPLE, &m_positionColour);
    ASSERT_TRUE(terrain.IsReady());
    const auto terrainUniform = drawnWith(terrain, Mandatory(SHADER_TYPE_TERRAIN_SIMPLE));
    // The camera reaches whichever of its matrices the program reads (the
    // projection is the identity, so the view-projection is the view).
    int cameras = 0;
    for (const auto& uniform : {clippedUniform, terrainUniform}) {
        for (const char* name : {"uViewMatrix", "uViewProjMatrix"}) {
            const std::vector<float> matrix = uniform(name, 16);
            if (matrix.empty()) continue;
            ++cameras;
            // Float 13 is row 3, column 1, where the camera's -4 was put. The same value is
            // expected in the view and in the view-projection matrix.
            EXPECT_EQ(matrix[13], -4.0f) << name;
        }
        const std::vector<float> z = uniform("uZBufferParams", 4);
        if (!z.empty()) {
            EXPECT_EQ(z, (std::vector<float>{1000.0f, -999.0f, 1000.0f, 1.0f}));
        }
    }
    // The loop passes over absent uniforms, so without this count the test would also succeed if
    // neither program read a camera matrix.
    EXPECT_GT(cameras, 0);
    // Binding blocks does nothing on such a device.
    effects.BindConstBufferToShader(clipped->GetProgram(), clipList);
}

// A switch that records the order in which it is first switched on.
class OrderedInitEffect final : public Effect {
public:
    OrderedInitEffect(int id, std::vector<int>& order) : m_id(id), m_order(order) {}
    // Runs when the switch is first turned on, so the vector shows which switches were really
    // enabled and when. Returning true reports success.
    bool Initialise() override {
        m_order.push_back(m_id);
        return true;
    }

private:
    int m_id;
    std::vector<int>& m_order;
};

TEST(EffectStateSaveRestoreTest, ScopeSetsInTypeOrderAndRestoresOnlyWhatItTouched) {
    EffectManager effects;
    std::vector<int> order;
    for (EffectType type : {FOG_DISTANCE, REFLECTION, TINT}) {
        effects.SetEffectObject(type, std::make_unique<OrderedInitEffect>(type, order), false);
    }
    // FOG_DISTANCE is on before the scope starts, so that the scope has something to turn off and
    // restore. Its entry in the record is then cleared, leaving what the scope itself initialises.
    effects.EnableEffect(FOG_DISTANCE, true);
    order.clear();
    {
        // Listed out of order; a later entry for a type wins.
        const EffectStateMap states{{TINT, true}, {REFLECTION, true}, {FOG_DISTANCE, false}, {REFLECTION, false},
                                    {TINT, true}};
        EXPECT_EQ(states.Size(), 3u);
        EffectStateSaveRestore scope(effects, states);
        EXPECT_FALSE(effects.IsEnabled(FOG_DISTANCE));
        EXPECT_FALSE(effects.IsEnabled(REFLECTION));
        EXPECT_TRUE(effects.IsEnabled(TINT));
        // REFLECTION is listed as true and later as false. Only the final value may be applied:
        // going through the entries one by one would have turned it on for a moment and recorded
        // it here.
        EXPECT_EQ(order, (std::vector<int>{TINT}));
        effects.EnableEffect(VERTEX_COLOUR, true);  // not listed: the scope keeps it
    }
    EXPECT_TRUE(effects.IsEnabled(FOG_DISTANCE));
    EXPECT_FALSE(effects.IsEnabled(REFLECTION));
    EXPECT_FALSE(effects.IsEnabled(TINT));
    EXPECT_TRUE(effects.IsEnabled(VERTEX_COLOUR));
    {
        // An empty map must change nothing, either on entry or on exit.
        EffectStateSaveRestore empty(effects, EffectStateMap{});
    }
    EXPECT_TRUE(effects.IsEnabled(FOG_DISTANCE));
    EXPECT_TRUE(effects.IsEnabled(VERTEX_COLOUR));
}

TEST(EffectStateSaveRestoreTest, StatesAreVisitedInAscendingTypeOrder) {
    std::vector<int> seen;
    EffectStateMap{{TINT, true}, {FOG_DISTANCE, false}, {VIEW_TRANSFORMS, true}}.ForEach(
        [&](EffectType type, bool) { seen.push_back(type); });
    // Compares with a sorted copy and not with a written list, so the test holds whatever numbers
    // the types have. The size check is needed because a visit to nothing would also count as
    // sorted.
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(seen, sorted);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace tvk::graphics
