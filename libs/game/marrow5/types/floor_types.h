#pragma once
// Floor records of the version-7 terrain: an underlay is a tile's base
// ground, an overlay a surface painted over it (paths, floors, water), each
// with a material, texture scale and blending; overlays add colours,
// priority and edge options.
#include <atomic>
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class FloorUnderlayType final : public ConfigType<FloorUnderlayType> {
public:
    using Pool = MakeSharedPool<FloorUnderlayType, 128>;
    using List = ConfigTypeList<FloorUnderlayType>;
    static constexpr unsigned int LRU_SIZE = 128;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::FLUTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    // No underlay: the same empty pointer the list hands out for none.
    static inline const shared_ptr<FloorUnderlayType>& NullFloorUnderlayType = NullConfigType();

    FloorUnderlayType(BaseConfigTypeList* list, int32_t id) : ConfigType<FloorUnderlayType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetMaterialID() const { return m_materialId; }
    float GetTextureScale() const { return m_textureScale; }
    bool GetFlag4() const { return m_flag4; }
    bool GetBlendingEnabled() const { return m_blendingEnabled.load(std::memory_order_relaxed); }
    // The terrain builders of every worker set the same value, so the flag
    // only needs to be race-free, not ordered.
    void SetBlending(bool on) { m_blendingEnabled.store(on, std::memory_order_relaxed); }

private:
    int32_t m_materialId = -1;
    float m_textureScale = 1.0f;
    bool m_flag4 = true;
    std::atomic<bool> m_blendingEnabled{true};
};

class FloorOverlayType final : public ConfigType<FloorOverlayType> {
public:
    using Pool = MakeSharedPool<FloorOverlayType, 128>;
    using List = ConfigTypeList<FloorOverlayType>;
    static constexpr unsigned int LRU_SIZE = 128;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::FLOTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    // No overlay: the same empty pointer the list hands out for none.
    static inline const shared_ptr<FloorOverlayType>& NullFloorOverlayType = NullConfigType();

    FloorOverlayType(BaseConfigTypeList* list, int32_t id) : ConfigType<FloorOverlayType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    // 0x00RRGGBB with its lightness scaled by 74/127, as 0xRRGGBBFF.
    static uint32_t ColourFudge(uint32_t rgb);

    uint32_t GetRGBA() const { return m_rgba; }
    uint32_t GetSecondaryRGBA() const { return m_secondaryRgba; }
    int32_t GetMaterialID() const { return m_materialId; }
    float GetTextureScale() const { return m_textureScale; }
    int32_t GetPriority() const { return m_priority; }
    bool HasSmoothEdges() const { return m_smoothEdges; }
    bool GetBlendingEnabled() const { return m_blendingEnabled.load(std::memory_order_relaxed); }
    // The terrain builders of every worker set the same value, so the flag
    // only needs to be race-free, not ordered.
    void SetBlending(bool on) { m_blendingEnabled.store(on, std::memory_order_relaxed); }
    bool GetFlag10() const { return m_flag10; }
    int32_t GetValue13() const { return m_value13; }
    int32_t GetValue14() const { return m_value14; }
    int32_t GetValue16() const { return m_value16; }
    int32_t GetValue20() const { return m_value20; }
    bool GetFlag21() const { return m_flag21; }
    int32_t GetValue22() const { return m_value22; }

private:
    uint32_t m_rgba = 0;
    int32_t m_materialId = -1;
    float m_textureScale = 1.0f;
    uint32_t m_secondaryRgba = 0;
    int32_t m_priority = 8;
    bool m_smoothEdges = false;
    bool m_flag10 = true;
    std::atomic<bool> m_blendingEnabled{true};
    int32_t m_value13 = 0;
    int32_t m_value14 = 64;
    int32_t m_value16 = 255;
    int32_t m_value20 = 63;
    bool m_flag21 = false;
    int32_t m_value22 = 64;
};

using FloorUnderlayTypeList = FloorUnderlayType::List;
using FloorOverlayTypeList = FloorOverlayType::List;

}  // namespace tvk::game
