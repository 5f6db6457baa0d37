#pragma once
// The model job (type 50): one renderable model built from one or more
// stored model records (the parts of an NPC, a worn item, a location), each
// part decoded, edited and appended to the target on a worker thread, the
// whole welded and constructed as far as a worker may; the owner thread
// finishes the stages the worker could not (the upload, on a device that
// cannot manage buffers from several threads).
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "bytepacking/packet_view.h"
#include "game/marrow5/assetbuilder/asset_job.h"
#include "graphics/marrow7/model/model.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

// The player recolour or rematerial: per slot an index into each of its
// palettes, the slot's sources, and per source its palette.
struct BuildModelPlayerEdit {
    static constexpr size_t SLOTS = 10;
    Array<uint8_t> m_indices;
    Array<Array<uint16_t>> m_sources;
    Array<Array<Array<uint16_t>>> m_palettes;
};

struct BuildModelRequestData {
    using Vec3 = math::Vector3T<float>;

    BuildModelRequestData(graphics::TextureManager* textures, graphics::MaterialManager* materials,
                          fixed_vector<PacketView, 1>&& modelData, bool combineBatches,
                          graphics::ModelConstructedState constructAmount, const shared_ptr<graphics::Model>& model)
        : m_textureManager(textures),
          m_materialManager(materials),
          m_modelData(std::move(modelData)),
          m_combineBatches(combineBatches),
          m_constructAmount(constructAmount),
          m_model(model) {}

    graphics::TextureManager* m_textureManager;
    graphics::MaterialManager* m_materialManager;
    std::mutex m_lock;  // held by the worker for the whole build
    fixed_vector<PacketView, 1> m_modelData;
    std::vector<float> m_scale;
    std::vector<Vec3> m_rotation;  // yaw, pitch, roll
    std::vector<Vec3> m_translation;
    // Per part, (source, destination) pairs; -1 on either side skips a pair.
    std::vector<std::vector<int32_t>> m_modelRecolour;
    std::vector<std::vector<int32_t>> m_modelRematerial;
    Vec3 m_globalTranslation{0.0f, 0.0f, 0.0f};
    std::vector<Vec3> m_offset;
    bool m_mirror = false;
    Vec3 m_resize{1.0f, 1.0f, 1.0f};
    bool m_customRecolour = false;
    Array<uint16_t> m_recolourSource;
    Array<uint16_t> m_recolourDestination;
    Array<uint8_t> m_recolourPalette;
    Array<uint16_t> m_rematerialSource;
    Array<uint16_t> m_rematerialDestination;
    BuildModelPlayerEdit m_playerRecolour;
    BuildModelPlayerEdit m_playerRematerial;
    uint16_t m_ambientAdjust = 0;
    std::array<int8_t, 3> m_tint{{-1, -1, -1}};
    uint8_t m_tintAmount = 0;
    bool m_combineBatches;
    bool m_shareLight = false;
    bool m_useUncompressedTextures = false;
    int32_t m_externalID = -1;
    graphics::ModelConstructedState m_constructAmount;
    shared_ptr<graphics::Model> m_model;
};

struct BuildModelResultData {
    using Pool = MakeSharedPool<BuildModelResultData, 512>;
    shared_ptr<graphics::Model> m_model;
};

class BuildModelWorker;

class BuildModelMain final
    : public TypedAssetJob<BuildModelMain, BuildModelWorker, BuildModelRequestData, BuildModelResultData> {
public:
    using Vec3 = BuildModelRequestData::Vec3;

    BuildModelMain(AssetJobPriority priority, graphics::ModelConstructedState constructAmount, bool combineBatches,
                   graphics::MW7Core* core, fixed_vector<PacketView, 1>&& modelData,
                   const shared_ptr<graphics::Model>& model);

    const DataStatus* RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) override;
    // Within the zone that counts the GPU memory a model takes.
    shared_ptr<void> DecodeResult(const shared_ptr<void>& workerResult) override;

    void PostDecodeResultSetup(BuildModelResultData& result);
    bool IsAssetConstructed() const;
    const shared_ptr<graphics::Model>& GetConstructedAsset() const { return m_model; }

    // Owner thread, before submission.
    void SetScale(const std::vector<float>& scale) { m_request->m_scale = scale; }
    void SetRotation(const std::vector<Vec3>& rotation) { m_request->m_rotation = rotation; }
    void SetTranslation(const std::vector<Vec3>& translation) { m_request->m_translation = translation; }
    void SetModelRecolour(const std::vector<std::vector<int32_t>>& pairs) { m_request->m_modelRecolour = pairs; }
    void SetModelRematerial(const std::vector<std::vector<int32_t>>& pairs) { m_request->m_modelRematerial = pairs; }
    void SetOffset(const std::vector<Vec3>& offset) { m_request->m_offset = offset; }
    void SetResize(const Vec3& resize) { m_request->m_resize = resize; }
    void SetCustomRecolor(const Array<uint16_t>& source, const Array<uint16_t>& destination) {
        m_request->m_customRecolour = true;
        SetRecolor(source, destination);
    }
    void SetRecolor(const Array<uint16_t>& source, const Array<uint16_t>& destination) {
        m_request->m_recolourSource = source;
        m_request->m_recolourDestination = destination;
    }
    void SetRecolorPalette(const Array<uint8_t>& palette) { m_request->m_recolourPalette = palette; }
    void SetRematerial(const Array<uint16_t>& source, const Array<uint16_t>& destination) {
        m_request->m_rematerialSource = source;
        m_request->m_rematerialDestination = destination;
    }
    void SetPlayerRecolor(const Array<uint8_t>& indices, const Array<Array<uint16_t>>& sources,
                          const Array<Array<Array<uint16_t>>>& palettes) {
        m_request->m_playerRecolour = {indices, sources, palettes};
    }
    void SetPlayerRematerial(const Array<uint8_t>& indices, const Array<Array<uint16_t>>& sources,
                             const Array<Array<Array<uint16_t>>>& palettes) {
        m_request->m_playerRematerial = {indices, sources, palettes};
    }
    void SetTint(int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) {
        m_request->m_tint = {{hue, saturation, lightness}};
        m_request->m_tintAmount = amount;
    }
    void SetAmbientAdjust(uint16_t ambient) { m_request->m_ambientAdjust = ambient; }
    void SetExternalID(int id) { m_request->m_externalID = id; }
    void SetMirror(bool mirror) { m_request->m_mirror = mirror; }
    void SetShareLight(bool shareLight) { m_request->m_shareLight = shareLight; }
    void SetGlobalTranslation(const Vec3& translation) { m_request->m_globalTranslation = translation; }
    void SetUseUncompressedTextures(bool on) { m_request->m_useUncompressedTextures = on; }

private:
    graphics::ModelConstructedState m_constructAmount;
    graphics::MW7Core* m_mw7Core;
    shared_ptr<graphics::Model> m_model;
};

class BuildModelWorker final : public AssetWorker {
public:
    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_MODEL; }
    const DataStatus* Service(int threadIndex) override;
};

}  // namespace tvk::game
