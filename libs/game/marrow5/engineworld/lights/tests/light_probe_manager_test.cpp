// The world's light probes over the run fixture's village on Mesa: squares
// queued once with their six faces in cube-face order, faces rendered a few
// a call through the scene manager, read back from the buffered targets,
// projected on the shared pool's "SHCalculate" tasks and eased in; the
// cache by environment settings, the read-back that comes back all black,
// and the world's build waiting for its probes.
#include "game/marrow5/engineworld/lights/light_probe_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/shared/client_keys.h"
#include "graphics/graphicutils/createprimitive/cubemap_face_rotations.h"
#include "graphics/marrow7/effects/irradiance/light_probe.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/view/camera.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "logger/logger.h"
#include "math/easing/transitionable.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector4.h"

namespace tvk::game {
namespace {

using Faces = std::vector<int32_t>;

class LightProbeManagerTest : public VillageMapSquareTest {
protected:
    void TearDown() override {
        if (m_core != nullptr) m_core->GetEffectManager().EnableEffect(graphics::IRRADIANCE_LIGHTING, m_savedIrradiance);
        m_level = m_savedLevel;
        if (m_vworld != nullptr) m_vworld->Clear();
        m_vworld.reset();
        m_manager.reset();
        VillageMapSquareTest::TearDown();
    }
    // The village's four squares as the scene manager's active world, with
    // irradiance lighting on; built to 100 without waiting for probes,
    // then with every square's probe work dropped.
    void StartWorld() {
        ASSERT_NO_FATAL_FAILURE(Start());
        m_savedIrradiance = m_core->GetEffectManager().IsEnabled(graphics::IRRADIANCE_LIGHTING);
        m_core->GetEffectManager().EnableEffect(graphics::IRRADIANCE_LIGHTING, true);
        m_manager = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
        m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), SQUARE_X - 1, SQUARE_Z - 1,
                                            SQUARE_X, SQUARE_Z, false);
        m_vworld = m_manager->GetActiveWorld();
        ASSERT_NE(Probes(), nullptr);
        EntityLoadMetrics metrics;
        metrics.set(2);  // location containers count
        int progress = 0;
        ASSERT_TRUE(Serve([&] { return (progress = m_vworld->Build(++m_tick, Corner(), metrics, 0)) == 100; }))
            << progress;
        Probes()->Clear();
        m_savedLevel = m_level;
        m_level = logger::LOGLEVEL_INFO;
    }
    static math::Vector3T<float> Corner() {
        return {float(SQUARE_X) * MapSquare::FINE_SIDE, 0.0f, float(SQUARE_Z) * MapSquare::FINE_SIDE};
    }
    LightProbeManager* Probes() const { return m_vworld->GetLightProbeManager(); }
    static MapSquarePos Pos(int x, int z) { return MapSquarePos(uint32_t(x), uint32_t(z)); }
    Faces QueuedFaces(const MapSquarePos& pos) const {
        Faces faces;
        for (const MapSquareUpdateInfo& e : Probes()->GetUpdateList()) {
            if (e.pos == pos) faces.push_back(e.face);
        }
        return faces;
    }
    void Render(uint32_t maxFaces) { Probes()->RenderPendingEnvMaps(++m_tick, maxFaces, 9, true); }
    graphics::LightProbe& SquareProbe() const {
        return m_vworld->GetMapSquareEntity(SQUARE_X, SQUARE_Z)->GetTerrain()->GetLightProbe();
    }
    // The square's six faces drawn and waiting to be read; frames end until
    // its targets can be written over, so the frame read next is the one a
    // test paints.
    void RenderTheSquaresFaces() {
        Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
        Render(6);
        ASSERT_EQ(Probes()->GetReadbackQueue().size(), 1u);
        render::BufferedRenderTargets& targets = *SquareProbe().GetEnvMapRT();
        for (size_t i = 0; i < 4 && !targets.IsReadyToRead(); ++i) render::RenderDevice::Instance().OnEndFrame();
    }
    // Frames end and the manager polls until no square is pending.
    bool UpdateUntilSettled() {
        return Serve([&] {
            render::RenderDevice::Instance().OnEndFrame();
            Probes()->UpdatePendingLightProbeSHAsync();
            return !Probes()->IsAnyMapSquareUpdating() && Probes()->GetNumRunningTasks() == 0;
        });
    }
    graphics::IrradianceSHCoefConsts Target(int x, int z) const {
        m_vworld->GetMapSquareEntity(x, z)->SkipIrradianceSHConstTransition();
        return m_vworld->GetMapSquareEntity(x, z)->GetIrradianceSHConsts();
    }
    static bool Same(const graphics::IrradianceSHCoefConsts& a, const graphics::IrradianceSHCoefConsts& b) {
        for (size_t r = 0; r < a.m_rows.size(); ++r) {
            if (!(a.m_rows[r] == b.m_rows[r])) return false;
        }
        return true;
    }

    std::unique_ptr<SceneManager> m_manager;
    shared_ptr<World> m_vworld;
    unsigned m_tick = 0;
    bool m_savedIrradiance = false;
    logger::LogLevel& m_level =
        logger::default_logger().GetLogStreams()[LOGGER_LIGHTPROBE.GetGroup()][LOGGER_LIGHTPROBE.GetName()];
    logger::LogLevel m_savedLevel = logger::LOGLEVEL_WARN;
};

// A square is queued once, its faces in cube-face order; squares outside
// the world or not built are not queued.
TEST_F(LightProbeManagerTest, ASquareAddedTwiceQueuesItsSixFacesOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    tvk::test::LogCapture log;
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    EXPECT_EQ(QueuedFaces(Pos(SQUARE_X, SQUARE_Z)),
              (Faces{0x8515, 0x8516, 0x8517, 0x8518, 0x8519, 0x851A}));
    EXPECT_EQ(Probes()->GetNumMapSquaresUpdating(), 1u);
    EXPECT_TRUE(log.Contains("Recalculating irradiance for 50, 50"));
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X + 1, SQUARE_Z));  // outside the world
    EXPECT_EQ(Probes()->GetUpdateList().size(), 6u);

    // Every square of the world: the queue starts afresh, 24 faces.
    Probes()->AddAllExistingMapSquaresToUpdateList();
    EXPECT_TRUE(log.Contains("Requesting irradiance update for all mapsquares"));
    EXPECT_EQ(Probes()->GetUpdateList().size(), 24u);
    EXPECT_EQ(Probes()->GetNumMapSquaresUpdating(), 4u);
    m_vworld->Clear();
    EXPECT_TRUE(Probes()->GetUpdateList().empty());
    EXPECT_FALSE(Probes()->IsAnyMapSquareUpdating());
}

// Four faces a call: the square reaches the read-back queue on the second
// call, its faces rendered in cube-face order. Its faces are then painted
// black (as a driver that lost them would give them back), so its
// read-back is all black: read again a bounded number of times, then the
// square keeps the default sky and is let go.
TEST_F(LightProbeManagerTest, FourFacesACallNeedTwoCallsAndAnAllBlackReadBackFallsBackToTheDefault) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    tvk::test::LogCapture log;
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    Render(4);
    EXPECT_EQ(QueuedFaces(Pos(SQUARE_X, SQUARE_Z)), (Faces{0x8519, 0x851A}));
    EXPECT_TRUE(Probes()->GetReadbackQueue().empty());
    EXPECT_TRUE(log.Contains("MapSquare LightProbe Done: 50, 50 (34072)"));
    EXPECT_FALSE(log.Contains("MapSquare LightProbe All Done"));
    EXPECT_TRUE(m_vworld->GetMapSquareEntity(SQUARE_X, SQUARE_Z)->GetTerrain()->GetLightProbe().IsInit());
    Render(4);
    EXPECT_TRUE(Probes()->GetUpdateList().empty());
    ASSERT_EQ(Probes()->GetReadbackQueue().size(), 1u);
    EXPECT_TRUE(log.Contains("MapSquare LightProbe All Done: 50, 50"));
    EXPECT_EQ(m_vworld->GetLightProbeSkyExposure(), 0.0f) << "the sky is reset after the faces";
    render::BufferedRenderTargets& targets = *SquareProbe().GetEnvMapRT();
    for (size_t i = 0; i < 4 && !targets.IsReadyToRead(); ++i) render::RenderDevice::Instance().OnEndFrame();
    const math::Vector4 black(0.0f, 0.0f, 0.0f, 0.0f);
    graphics::MW7Core::GetRenderContext().ClearRenderTargets(targets.GetWriteRT(), &black, 1);
    targets.WriteFinished();

    // Something else lit the square meanwhile: the fallback puts the sky back.
    graphics::IrradianceSHCoefConsts lit;
    lit.m_rows[0] = math::Vector4T<float>(9.0f, 9.0f, 9.0f, 9.0f);
    m_vworld->GetMapSquareEntity(SQUARE_X, SQUARE_Z)->SetIrradianceSHConsts(lit, 0);
    ASSERT_TRUE(UpdateUntilSettled());
    EXPECT_EQ(log.Count("Retrying LightProbe Read (all black): 50, 50"), size_t(LightProbeManager::MAX_BLACK_READS));
    EXPECT_TRUE(log.Contains("Light probe read back all black 4 times, using the default irradiance: 50, 50"));
    EXPECT_TRUE(Same(Target(SQUARE_X, SQUARE_Z), graphics::IrradianceSHCoefConsts()));
    EXPECT_TRUE(m_vworld->GetIrradianceCache().empty()) << "a fallback is not a result";
    EXPECT_FALSE(log.Contains("Calculated irradiance"));
}

// A probe with a picture in it (the scene painted one colour) is read back
// as six square faces of the strip, projected on an "SHCalculate" task of
// the shared pool and cached; the square eases to the capture's light.
TEST_F(LightProbeManagerTest, APaintedProbeIsProjectedOnThePoolAndCached) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    ASSERT_NO_FATAL_FAILURE(RenderTheSquaresFaces());
    graphics::LightProbe& probe = SquareProbe();
    render::BufferedRenderTargets& targets = *probe.GetEnvMapRT();
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    const math::Vector4 orange(1.0f, 0.5f, 0.0f, 1.0f);
    context.ClearRenderTargets(targets.GetWriteRT(), &orange, 1);
    targets.WriteFinished();

    ProbeFaceImages images;
    int status = LightProbeManager::PROBE_DATA_NOT_READY;
    ASSERT_TRUE(Serve([&] {
        render::RenderDevice::Instance().OnEndFrame();
        ProbeFaceImages first;
        if (Probes()->GetProbeTextureData(probe, first) == LightProbeManager::PROBE_DATA_NOT_READY) return false;
        status = Probes()->GetProbeTextureData(probe, images);
        return true;
    }));
    ASSERT_EQ(status, LightProbeManager::PROBE_DATA_DONE);
    const uint32_t side = images.strip.m_height;
    EXPECT_EQ(images.strip.m_width, side * 6);
    for (size_t i = 0; i < 6; ++i) {
        const render::ImageData& face = images.faces[i];
        EXPECT_EQ(face.m_width, side);
        EXPECT_EQ(face.m_height, side);
        EXPECT_EQ(face.m_pixelData.m_pData, images.strip.m_pixelData.m_pData + i * side * 4) << i;
        EXPECT_EQ(face.m_pixelData.m_RowPitch, images.strip.m_pixelData.m_RowPitch);
        EXPECT_EQ(face.m_pixelData.m_pData[0], 0xFF) << i;
        EXPECT_EQ(face.m_pixelData.m_pData[2], 0x00) << i;
    }

    tvk::test::LogCapture log;
    const graphics::IrradianceSHCoefConsts before = Target(SQUARE_X, SQUARE_Z);
    ASSERT_TRUE(UpdateUntilSettled());
    EXPECT_TRUE(log.Contains("Calculated irradiance for 50, 50. Hash: "));
    ASSERT_EQ(m_vworld->GetIrradianceCache().size(), 1u);
    const graphics::IrradianceSHCoefConsts after = Target(SQUARE_X, SQUARE_Z);
    EXPECT_FALSE(Same(after, before)) << "the capture's light, not the default sky";
    EXPECT_TRUE(Same(m_vworld->GetIrradianceCache().begin()->second.m_coefficients, after));
}

// A face whose render fails (no active world to draw) stays queued and is
// rendered on a later call.
TEST_F(LightProbeManagerTest, AFailedFaceStaysQueuedAndIsRetried) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    tvk::test::LogCapture log;
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    m_manager->SetActiveWorld(-1);
    Render(6);
    EXPECT_EQ(QueuedFaces(Pos(SQUARE_X, SQUARE_Z)).size(), 6u);
    EXPECT_TRUE(log.Contains("MapSquare LightProbe RenderWorldEnvMap returned false, retrying: 50, 50 (34069)"));
    m_manager->SetActiveWorld(0);
    Render(6);
    EXPECT_TRUE(Probes()->GetUpdateList().empty());
    EXPECT_EQ(Probes()->GetReadbackQueue().size(), 1u);

    // The scene manager's main view renders one face a frame (drawn here
    // into the first probe's targets).
    render::RenderTargets& targets =
        *m_vworld->GetMapSquareEntity(SQUARE_X, SQUARE_Z)->GetTerrain()->GetLightProbe().GetEnvMapRT()->GetWriteRT();
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X - 1, SQUARE_Z));
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = 16;
    m_manager->RenderWorld(targets, ++m_tick, graphics::ViewTransforms(), 1.0f, 100.0f, viewport,
                           CoordFine(0, 0.0f, 0.0f), 3, 0, false);
    EXPECT_EQ(QueuedFaces(Pos(SQUARE_X - 1, SQUARE_Z)).size(), 5u);
}

// Fails one face of every square the first time it is asked for it, and
// renders the rest through the scene manager as the world's manager does.
class OneFaceFailsOnce : public LightProbeManager {
public:
    OneFaceFailsOnce(graphics::MW7Core* core, World* world, int32_t face)
        : LightProbeManager(core, core->GetEffectManager(), world), m_face(face) {}

protected:
    bool RenderFace(const MapSquareUpdateInfo& entry, uint32_t tick, int32_t arg, bool vendorCheck) override {
        if (entry.face == m_face && !m_failed) {
            m_failed = true;
            return false;
        }
        return LightProbeManager::RenderFace(entry, tick, arg, vendorCheck);
    }

private:
    int32_t m_face;
    bool m_failed = false;
};

// One face failing does not hold up the square's others: they render in
// the same call, the failed one stays queued alone, and the next call
// renders it and sends the square to the read-back.
TEST_F(LightProbeManagerTest, AFailedFaceIsRetriedWhileTheOthersRender) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    OneFaceFailsOnce probes(m_core.get(), m_vworld.get(), 0x8517);
    tvk::test::LogCapture log;
    probes.AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    probes.RenderPendingEnvMaps(++m_tick, 6, 9, true);
    ASSERT_EQ(probes.GetUpdateList().size(), 1u);
    EXPECT_EQ(probes.GetUpdateList()[0].face, 0x8517);
    EXPECT_TRUE(log.Contains("MapSquare LightProbe RenderWorldEnvMap returned false, retrying: 50, 50 (34071)"));
    for (int face : {0x8515, 0x8516, 0x8518, 0x8519, 0x851A}) {
        EXPECT_TRUE(log.Contains("MapSquare LightProbe Done: 50, 50 (" + std::to_string(face) + ")")) << face;
    }
    EXPECT_TRUE(probes.GetReadbackQueue().empty()) << "not all six faces are drawn yet";
    EXPECT_FALSE(log.Contains("MapSquare LightProbe All Done"));

    probes.RenderPendingEnvMaps(++m_tick, 6, 9, true);
    EXPECT_TRUE(probes.GetUpdateList().empty());
    EXPECT_EQ(probes.GetReadbackQueue().size(), 1u);
    EXPECT_TRUE(log.Contains("MapSquare LightProbe All Done: 50, 50"));
    probes.Clear();
}

// The irradiance of one face's colour at a unit normal, red channel: the
// linear, quadratic and x^2 - y^2 terms of the shaders' evaluation.
float RedIrradiance(const graphics::IrradianceSHCoefConsts& c, const math::Vector3T<float>& n) {
    const math::Vector4T<float>& linear = c.m_rows[0];
    const math::Vector4T<float>& quadratic = c.m_rows[3];
    return linear.x * n.x + linear.y * n.y + linear.z * n.z + linear.w + quadratic.x * n.x * n.y +
           quadratic.y * n.y * n.z + quadratic.z * n.z * n.z + quadratic.w * n.z * n.x +
           c.m_rows[6].x * (n.x * n.x - n.y * n.y);
}

// Each strip texel painted as the world the face cameras see there: red
// inside a cone about one direction, black elsewhere. The direction of a
// texel comes from the face camera's own view and projection, unprojected.
std::vector<unsigned char> PaintConeAsTheFaceCamerasSeeIt(uint32_t side, const math::Vector3T<float>& axis,
                                                          float cosHalfAngle) {
    std::vector<unsigned char> strip(size_t(side) * 6 * side * 4, 0);
    const auto rotations = graphicutils::CUBEMAP_FACE_CAMERA_ROTATIONS(math::QuaternionT<float>(0.0f, -1.0f, 0.0f, 0.0f));
    for (uint32_t face = 0; face < 6; ++face) {
        graphics::Camera camera(tvk::PERSPECTIVE_PROJECTION);
        camera.SetVerticalFov(float(M_PI) * 0.5f);
        camera.SetAspect(1.0f);
        camera.SetNearClip(128.0f);
        camera.SetFarClip(16384.0f);
        camera.SetRot(rotations[face]);
        math::Matrix44T<float> unproject = graphics::ViewTransforms(camera).GetViewProjMatrix();
        unproject.Invert();
        for (uint32_t row = 0; row < side; ++row) {
            for (uint32_t column = 0; column < side; ++column) {
                // Row 0 is the bottom of the view, as the targets store it.
                const float nx = (2.0f * float(column) + 1.0f) / float(side) - 1.0f;
                const float ny = (2.0f * float(row) + 1.0f) / float(side) - 1.0f;
                const math::Vector4T<float> p = math::Vector4T<float>(nx, ny, 0.5f, 1.0f) * unproject;
                math::Vector3T<float> d(p.x / p.w, p.y / p.w, p.z / p.w);
                d.NormalizeSafe();
                if (d.x * axis.x + d.y * axis.y + d.z * axis.z < cosHalfAngle) continue;
                unsigned char* texel = &strip[(size_t(row) * 6 * side + face * side + column) * 4];
                texel[0] = 0xFF;
                texel[3] = 0xFF;
            }
        }
    }
    return strip;
}

// Light coming from one side of the square lights the normals facing that
// side: a cone of red about a direction off every axis, drawn as the face
// cameras see it (across the +x, +y and +z faces), comes out of the probe
// brightest toward that direction and not toward its mirror images.
TEST_F(LightProbeManagerTest, LightFromOneSideLightsThatSideOfTheSquare) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    ASSERT_NO_FATAL_FAILURE(RenderTheSquaresFaces());
    render::BufferedRenderTargets& targets = *SquareProbe().GetEnvMapRT();
    auto* strip = static_cast<render::Texture2D*>(targets.GetWriteRT()->GetColourTargetTextures()[0]);
    const uint32_t side = strip->GetDesc().m_Height;
    ASSERT_EQ(strip->GetDesc().m_Width, side * 6);
    math::Vector3T<float> axis(1.0f, 0.6f, 0.8f);
    axis.NormalizeSafe();
    const std::vector<unsigned char> picture = PaintConeAsTheFaceCamerasSeeIt(side, axis, 0.8f);
    strip->UpdateOnCurrentThread(0, 0, 0, side * 6, side, render::Format::FORMAT_R8G8B8A8_UNORM, picture.data());
    targets.WriteFinished();
    ASSERT_TRUE(UpdateUntilSettled());
    const graphics::IrradianceSHCoefConsts light = Target(SQUARE_X, SQUARE_Z);

    const float toward = RedIrradiance(light, axis);
    struct Case {
        const char* what;
        math::Vector3T<float> normal;
    };
    const Case mirrors[] = {
        {"x mirrored", {-axis.x, axis.y, axis.z}},
        {"y mirrored", {axis.x, -axis.y, axis.z}},
        {"z mirrored", {axis.x, axis.y, -axis.z}},
        {"away", {-axis.x, -axis.y, -axis.z}},
    };
    for (const Case& c : mirrors) EXPECT_GT(toward, RedIrradiance(light, c.normal) * 1.5f) << c.what;
}

// With settings in force a square's result is found by them: the same
// settings again (an equal record, not the same one) take the cached
// irradiance without rendering; other settings render anew. A result for
// settings already cached replaces the entry.
TEST_F(LightProbeManagerTest, ReturningToEarlierSettingsTakesTheCachedIrradiance) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    shared_ptr<MapEnvironmentSettings> first = make_shared<MapEnvironmentSettings>();
    shared_ptr<MapEnvironmentSettings> second = make_shared<MapEnvironmentSettings>();
    second->GetLightProbeSettings().overbright = 0.75f;
    const MapSquareEnvInfo firstInfo{Pos(SQUARE_X, SQUARE_Z), first};
    const MapSquareEnvInfo secondInfo{Pos(SQUARE_X, SQUARE_Z), second};
    EXPECT_NE(firstInfo.hash(), secondInfo.hash());
    EXPECT_NE(firstInfo.hash(), (MapSquareEnvInfo{Pos(SQUARE_X - 1, SQUARE_Z), first}.hash()));
    graphics::IrradianceSHCoefConsts cached;
    cached.m_rows[0] = math::Vector4T<float>(0.5f, 0.25f, 0.125f, 0.0f);
    Probes()->AddSHCoefToCache(MapSquareEnvIrradianceInfo(firstInfo, firstInfo.hash(), cached));

    tvk::test::LogCapture log;
    m_vworld->SetCurrentEnvironmentSettings(make_shared<MapEnvironmentSettings>());
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    EXPECT_TRUE(log.Contains("Found irradiance for 50, 50 in cache. Hash: " + std::to_string(firstInfo.hash())));
    EXPECT_TRUE(Probes()->GetUpdateList().empty());
    EXPECT_FALSE(Probes()->IsAnyMapSquareUpdating());
    EXPECT_TRUE(Same(Target(SQUARE_X, SQUARE_Z), cached));

    m_vworld->SetCurrentEnvironmentSettings(second);
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    EXPECT_EQ(Probes()->GetUpdateList().size(), 6u) << "settings not seen before render anew";

    Probes()->AddSHCoefToCache(MapSquareEnvIrradianceInfo(firstInfo, firstInfo.hash(), graphics::IrradianceSHCoefConsts()));
    Probes()->AddSHCoefToCache(MapSquareEnvIrradianceInfo(secondInfo, secondInfo.hash(), cached));
    EXPECT_EQ(m_vworld->GetIrradianceCache().size(), 2u);
}

// Halfway through the 750 ms ease the irradiance is the mean of the two.
TEST(IrradianceTransitionTest, HalfwayThroughTheBlendIsTheComponentWiseMean) {
    graphics::IrradianceSHCoefConsts start, end;
    for (size_t r = 0; r < start.m_rows.size(); ++r) {
        start.m_rows[r] = math::Vector4T<float>(float(r), -1.0f, 2.0f, 0.0f);
        end.m_rows[r] = math::Vector4T<float>(float(r) + 4.0f, 3.0f, -2.0f, 1.0f);
    }
    math::Transitionable<graphics::IrradianceSHCoefConsts> value(start);
    value.SetValue(end, int64_t(LightProbeManager::BLEND_MS), 1000);
    struct Case {
        uint64_t t;
        float row0x, y;
    };
    for (const Case& c : {Case{999, 0.0f, -1.0f}, Case{1000, 0.0f, -1.0f}, Case{1375, 2.0f, 1.0f},
                          Case{1750, 4.0f, 3.0f}, Case{5000, 4.0f, 3.0f}}) {
        const graphics::IrradianceSHCoefConsts v = value.GetValue(c.t);
        EXPECT_FLOAT_EQ(v.m_rows[0].x, c.row0x) << c.t;
        EXPECT_FLOAT_EQ(v.m_rows[6].y, c.y) << c.t;
    }
}

// Built in a loading state that waits for probes, every finished square is
// queued once; the progress stays at or below 75 while squares update.
TEST_F(LightProbeManagerTest, ALoadingBuildQueuesEachFinishedSquareAndCapsTheProgress) {
    ASSERT_NO_FATAL_FAILURE(Start());
    m_savedIrradiance = m_core->GetEffectManager().IsEnabled(graphics::IRRADIANCE_LIGHTING);
    m_core->GetEffectManager().EnableEffect(graphics::IRRADIANCE_LIGHTING, true);
    m_manager = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
    m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), SQUARE_X - 1, SQUARE_Z - 1, SQUARE_X,
                                        SQUARE_Z, false);
    m_vworld = m_manager->GetActiveWorld();
    m_savedLevel = m_level;
    m_level = logger::LOGLEVEL_INFO;
    EntityLoadMetrics metrics;
    metrics.set(2);
    metrics.set(5);
    int progress = 0;
    ASSERT_TRUE(Serve([&] {
        progress = m_vworld->Build(++m_tick, Corner(), metrics, 1);
        EXPECT_LE(progress, 75) << Probes()->GetNumMapSquaresUpdating();
        return m_vworld->GetNumMapSquaresLoaded(1) == 4;
    }));
    EXPECT_EQ(Probes()->GetNumMapSquaresUpdating(), 4u);
    EXPECT_EQ(Probes()->GetUpdateList().size(), 24u);
    // Each square is submitted once: further builds queue nothing new.
    m_vworld->Build(++m_tick, Corner(), metrics, 1);
    EXPECT_EQ(Probes()->GetUpdateList().size(), 24u);

    // The scene manager's loading pass renders and the update applies.
    // The faces are drawn once the environment at the camera (as the main
    // view's draw takes it) has given the sky.
    m_vworld->CheckEnvironmentParameters(Corner(), 10.0f, 30000.0f);
    ASSERT_TRUE(Serve([&] {
        m_vworld->RenderLightProbeEnvMaps(++m_tick, 6, 9, 2);
        render::RenderDevice::Instance().OnEndFrame();
        m_vworld->UpdateLightProbeSH();
        return !Probes()->IsAnyMapSquareUpdating() && Probes()->GetNumRunningTasks() == 0;
    }));
    EXPECT_EQ(m_vworld->Build(++m_tick, Corner(), metrics, 1), 100);

    // With irradiance lighting off the world leaves its probes alone.
    // (The square's irradiance is forgotten, so that it is queued again.)
    m_vworld->GetIrradianceCache().clear();
    m_core->GetEffectManager().EnableEffect(graphics::IRRADIANCE_LIGHTING, false);
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    m_vworld->RenderLightProbeEnvMaps(++m_tick, 6, 9, 2);
    EXPECT_EQ(Probes()->GetUpdateList().size(), 6u);
}

// A world made over a world area shares the scene manager's irradiance
// cache, so a world made again over the area takes what the first one
// captured; "Reload Light Probes" drops it all and queues every square.
TEST_F(LightProbeManagerTest, WorldsShareTheSceneManagersCacheUntilTheProbesAreReloaded) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    const MapSquareEnvInfo info{Pos(SQUARE_X, SQUARE_Z), make_shared<MapEnvironmentSettings>()};
    graphics::IrradianceSHCoefConsts captured;
    captured.m_rows[0] = math::Vector4T<float>(0.5f, 0.25f, 0.125f, 0.0f);
    Probes()->AddSHCoefToCache(MapSquareEnvIrradianceInfo(info, info.hash(), captured));
    EXPECT_EQ(m_manager->GetIrradianceCache().size(), 1u);
    EXPECT_EQ(&m_vworld->GetIrradianceCache(), &m_manager->GetIrradianceCache());

    m_vworld->Clear();
    m_vworld.reset();
    m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), SQUARE_X - 1, SQUARE_Z - 1, SQUARE_X,
                                        SQUARE_Z, true);
    m_vworld = m_manager->GetActiveWorld();
    EntityLoadMetrics metrics;
    metrics.set(2);
    ASSERT_TRUE(Serve([&] { return m_vworld->Build(++m_tick, Corner(), metrics, 0) == 100; }));
    Probes()->Clear();
    m_vworld->SetCurrentEnvironmentSettings(make_shared<MapEnvironmentSettings>());
    tvk::test::LogCapture log;
    Probes()->AddMapSquareToUpdateList(Pos(SQUARE_X, SQUARE_Z));
    EXPECT_TRUE(log.Contains("Found irradiance for 50, 50 in cache. Hash: " + std::to_string(info.hash())));
    EXPECT_TRUE(Probes()->GetUpdateList().empty());
    EXPECT_TRUE(Same(Target(SQUARE_X, SQUARE_Z), captured));

    m_manager->ReloadLightProbes();
    EXPECT_TRUE(m_manager->GetIrradianceCache().empty());
    EXPECT_EQ(Probes()->GetUpdateList().size(), 24u);
    EXPECT_EQ(Probes()->GetNumMapSquaresUpdating(), 4u);
}

}  // namespace
}  // namespace tvk::game
