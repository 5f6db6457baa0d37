#pragma once
// Lights each map square with the irradiance of its surroundings: a cube
// map is rendered from above the square into its terrain's light probe,
// one face at a time over several frames, read back without stalling,
// projected to spherical harmonics on the shared thread pool and handed to
// the square, which eases to it. Results are kept in the world's cache by
// (square, environment settings), so returning to settings seen before
// costs no rendering.
//
// A square whose read-back is all zero (nothing drawn into the faces) is
// read again a few times, then given the default sky and let go: a black
// probe would light the square as if it were in a cave.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <set>
#include <unordered_map>
#include <vector>

#include "game/marrow5/engineworld/world/map_square.h"
#include "graphics/marrow7/materials/effects/irradiance_effect.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/utils/render_types.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class EffectManager;
class LightProbe;
class MW7Core;
}  // namespace tvk::graphics

namespace tvk::game {

class MapEnvironmentSettings;
class World;


using MapSquarePos = MapSquare::MapSquarePos;

// One cube face of one square still to render.
struct MapSquareUpdateInfo {
    MapSquarePos pos{0, 0};
    render::CubeFace face = render::CUBEFACE_UNKNOWN;
};

// A square under the environment settings in force for it.
struct MapSquareEnvInfo {
    MapSquarePos pos{0, 0};
    shared_ptr<MapEnvironmentSettings> settings;
    // Same square and equal settings (not the same record).
    bool operator==(const MapSquareEnvInfo& o) const;
    size_t hash() const;
};

struct MapSquareEnvIrradianceInfo {
    MapSquareEnvIrradianceInfo() = default;
    MapSquareEnvIrradianceInfo(const MapSquareEnvInfo& info, size_t infoHash,
                               const graphics::IrradianceSHCoefConsts& coefficients)
        : m_isValid(true), m_envInfo(info), m_hash(infoHash), m_coefficients(coefficients) {}

    bool m_isValid = false;
    MapSquareEnvInfo m_envInfo;
    size_t m_hash = 0;
    graphics::IrradianceSHCoefConsts m_coefficients;
};

// Keyed by the env info's hash; at most one entry per equal env info.
using IrradianceCache = std::unordered_multimap<uint64_t, MapSquareEnvIrradianceInfo>;

// The six faces of a read-back probe. The strip owns the pixels; the faces
// are views into it, each one face-width further along the strip.
struct ProbeFaceImages {
    static constexpr size_t FACE_COUNT = render::CUBE_FACE_COUNT;
    render::ImageData strip;
    std::array<render::ImageData, FACE_COUNT> faces;
};

class LightProbeManager {
public:
    enum ProbeDataResult : int { PROBE_DATA_DONE = 0, PROBE_DATA_NOT_READY = 1, PROBE_DATA_MISSING = 2 };
    // Times an all-zero read-back is read again before the defaults apply.
    static constexpr uint32_t MAX_BLACK_READS = 3;
    static constexpr uint64_t BLEND_MS = 750;
    static constexpr uint32_t RENDER_FLAGS = 0x39;
    static constexpr uint32_t RENDER_FLAGS_VENDOR_CHECKED = 0x31;

    LightProbeManager(graphics::MW7Core* core, graphics::EffectManager& effects, World* world);
    // Waits for every running projection.
    virtual ~LightProbeManager();
    LightProbeManager(const LightProbeManager&) = delete;
    LightProbeManager& operator=(const LightProbeManager&) = delete;

    void AddMapSquareToUpdateList(const MapSquarePos& pos);
    void AddAllExistingMapSquaresToUpdateList();
    // Renders up to `maxFaces` queued faces; tick, argument and flags pass
    // through to the scene manager's cube-face render.
    void RenderPendingEnvMaps(uint32_t renderTick, uint32_t maxFaces, int32_t renderArg, bool vendorCheck);
    // Reads back rendered probes, starts their projections on the thread
    // pool and applies those that have finished; never blocks.
    void UpdatePendingLightProbeSHAsync();
    // The same on this thread for up to `maxCount` squares from the front.
    void UpdatePendingLightProbeSH(uint32_t maxCount);
    void Clear();

    // PROBE_DATA_NOT_READY while the read-back is in flight or read back
    // all zero; PROBE_DATA_MISSING when the copy gave no pixels. The faces
    // come out laid out as the projection reads them, in the order the face
    // cameras look: +x, -x, +y, -y, -z, +z.
    int GetProbeTextureData(graphics::LightProbe& probe, ProbeFaceImages& images);
    void AddSHCoefToCache(const MapSquareEnvIrradianceInfo& info);

    bool IsAnyMapSquareUpdating() const { return !m_pendingSquares.empty(); }
    size_t GetNumMapSquaresUpdating() const { return m_pendingSquares.size(); }
    const std::vector<MapSquareUpdateInfo>& GetUpdateList() const { return m_updateList; }
    const std::deque<MapSquarePos>& GetReadbackQueue() const { return m_readbackQueue; }
    size_t GetNumRunningTasks() const { return m_tasks.size(); }

    static inline bool m_skyBoxOverbrightDefaultOverrideAll = false;
    static inline float m_skyBoxOverbrightDefaultValue = 0.0f;

protected:
    // One queued face through the scene manager; false leaves it queued.
    virtual bool RenderFace(const MapSquareUpdateInfo& entry, uint32_t renderTick, int32_t renderArg,
                            bool vendorCheck);

private:
    // What the read-back of a square's probe gave; a black strip counts as
    // not ready until its reads are used up.
    enum class ReadResult { PROJECT, RETRY, DROP };
    ReadResult ReadProbe(const MapSquarePos& pos, shared_ptr<ProbeFaceImages>& images);
    void ApplyResult(const MapSquareEnvIrradianceInfo& result, const MapSquarePos& pos);
    void RecycleProbe(const MapSquarePos& pos);
    shared_ptr<MapEnvironmentSettings> CurrentSettings() const;
    static MapSquareEnvIrradianceInfo Project(const ProbeFaceImages& images, const MapSquarePos& pos,
                                              const shared_ptr<MapEnvironmentSettings>& settings);

    graphics::MW7Core* m_core;
    graphics::EffectManager& m_effects;
    World* m_world;
    std::vector<MapSquareUpdateInfo> m_updateList;
    std::deque<MapSquarePos> m_readbackQueue;
    std::set<MapSquarePos> m_pendingSquares;
    bool m_processing = false;
    struct Task {
        MapSquarePos pos{0, 0};
        std::future<MapSquareEnvIrradianceInfo> result;
    };
    std::vector<Task> m_tasks;
    std::unordered_map<uint16_t, uint32_t> m_blackReads;
};

}  // namespace tvk::game
