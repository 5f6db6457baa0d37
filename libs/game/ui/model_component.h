#pragma once
// A component that shows one 3-D model: the model and a second id from its
// definition, with the flags, vectors and sizes its drawing subclass reads,
// up to 16 recolours and rematerials, a model transform that moves over
// time, and the item it may stand for. Any change that alters the picture
// drops the built model so the subclass builds it again. Drawing is the
// subclass's; nothing here renders. One thread, the one that owns the
// interfaces; times are the frame clock's.
#include <array>
#include <cstdint>
#include <memory>

#include "game/marrow5/assetbuilder/build_request.h"
#include "math/easing/transitionable.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "ui/components/component.h"

namespace tvk::graphics {
class Animation;
class Model;
}  // namespace tvk::graphics

namespace tvk::game {

class BuildModelMain;

class Model : public ui::Component {
public:
    static constexpr int32_t SLOT_COUNT = 16;
    using Vector3 = math::Vector3T<float>;
    using Vector3i = std::array<int32_t, 3>;

    ui::ComponentType GetType() const override { return ui::ComponentType::MODEL; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;

    // Slots outside 0 to 15 are ignored.
    void SetRecol(int32_t index, uint16_t from, uint16_t to);
    // As SetRecol; the arrays are made for any slot in range, but a source
    // outside 0 to 65534 or a destination outside -1 to 65534 is refused.
    void SetRemat(int32_t index, int32_t from, int32_t to);
    // Drops the built model and its animation; the next draw rebuilds
    // (entirely when full).
    void ClearModelCache(bool full);
    void SetModelTransform(const Vector3& translation, const Vector3& yawPitchRoll, const Vector3& scale,
                           uint32_t durationMs);
    // Rebuilt when forced or while any part still moves.
    const math::Matrix44T<float>& GetModelTransform(bool force);

    int32_t GetLinkObjType() const override { return m_linkObjType; }
    void SetLinkObjType(int32_t type) override;
    uint64_t GetLinkObjCount() const override { return m_linkObjCount; }
    void SetLinkObjCount(uint64_t count) override;

    int32_t GetModelSource() const { return m_modelSource; }
    int32_t GetModelID() const { return m_modelID; }
    bool GetFlagA() const { return m_flagA; }
    bool GetFlagB() const { return m_flagB; }
    bool GetFlagC() const { return m_flagC; }
    const Vector3i& GetVectorP() const { return m_vectorP; }
    const Vector3i& GetVectorR() const { return m_vectorR; }
    int32_t GetValueZ() const { return m_valueZ; }
    int32_t GetSecondID() const { return m_secondID; }
    int32_t GetSizeW() const { return m_sizeW; }
    int32_t GetSizeH() const { return m_sizeH; }
    // Null until a slot was first set.
    const std::array<uint16_t, SLOT_COUNT>* GetRecolFrom() const { return m_recolFrom.get(); }
    const std::array<uint16_t, SLOT_COUNT>* GetRecolTo() const { return m_recolTo.get(); }
    const std::array<int32_t, SLOT_COUNT>* GetRematFrom() const { return m_rematFrom.get(); }
    const std::array<int32_t, SLOT_COUNT>* GetRematTo() const { return m_rematTo.get(); }
    bool IsModelDirty() const { return m_modelDirty; }
    bool IsFullRebuild() const { return m_fullRebuild; }

protected:
    // The drawing subclass's handles on what it built.
    BuildRequest<graphics::Model, BuildModelMain>& ModelRequest() { return m_modelRequest; }
    shared_ptr<graphics::Animation>& ModelAnimation() { return m_animation; }
    shared_ptr<graphics::Model>& LinkObjModel() { return m_linkObjModel; }
    void SetModelClean() { m_modelDirty = false; }

private:
    int32_t m_modelSource = 0;
    int32_t m_modelID = -1;
    bool m_flagA = false;
    bool m_flagB = false;
    bool m_flagC = false;
    Vector3i m_vectorP{};
    Vector3i m_vectorR{};
    int32_t m_valueZ = 0;
    int32_t m_secondID = -1;
    int32_t m_sizeW = 0;
    int32_t m_sizeH = 0;
    std::unique_ptr<std::array<uint16_t, SLOT_COUNT>> m_recolFrom;
    std::unique_ptr<std::array<uint16_t, SLOT_COUNT>> m_recolTo;
    std::unique_ptr<std::array<int32_t, SLOT_COUNT>> m_rematFrom;
    std::unique_ptr<std::array<int32_t, SLOT_COUNT>> m_rematTo;
    math::Transitionable<Vector3> m_translation{Vector3(0.0f, 0.0f, 0.0f)};
    math::Transitionable<Vector3> m_yawPitchRoll{Vector3(0.0f, 0.0f, 0.0f)};
    math::Transitionable<Vector3> m_scale{Vector3(1.0f, 1.0f, 1.0f)};
    math::Matrix44T<float> m_modelTransform = math::Matrix44T<float>::IDENTITY;
    int32_t m_linkObjType = -1;
    uint64_t m_linkObjCount = 0;
    BuildRequest<graphics::Model, BuildModelMain> m_modelRequest;
    shared_ptr<graphics::Animation> m_animation;
    bool m_modelDirty = true;
    bool m_fullRebuild = true;
    shared_ptr<graphics::Model> m_linkObjModel;
};

}  // namespace tvk::game
