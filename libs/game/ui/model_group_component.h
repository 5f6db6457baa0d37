#pragma once
// A collection of model components that owns cameras by index, one of them
// active; a switch of camera may run as a timed transition, masked by a
// sprite's image, during which the new camera is pending. Drawing is the
// subclass's; this keeps the cameras and their transitions, and drops the
// mask textures when the device is lost (an owner with a device registers
// the group for that). One thread, the one that owns the interfaces; times
// are the frame clock's.
#include <cstdint>
#include <map>
#include <memory>

#include "hal/render/device/render_device_callback.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "ui/components/component_collection_base.h"

namespace tvk {
class CaskResourceProvider;
}
namespace tvk::render {
class Texture2D;
}

namespace tvk::game {

class ModelGroup : public ui::ComponentCollection, public render::RenderDeviceCallback {
public:
    using Vector3 = math::Vector3T<float>;
    // What the drawing subclass makes of a transition; 0 is none.
    using TransitionType = int32_t;

    class CameraInfo {
    public:
        static constexpr float DEFAULT_CLIP_PLANE_NEAR = 10.0f;
        static constexpr float DEFAULT_CLIP_PLANE_FAR = 10000.0f;
        static constexpr float DEFAULT_FOV = 90.0f;

        CameraInfo();
        ~CameraInfo();
        CameraInfo(CameraInfo&&) noexcept;
        CameraInfo& operator=(CameraInfo&&) noexcept;

        void SetPosition(const Vector3& v, uint32_t durationMs);
        void SetLookAt(const Vector3& v, uint32_t durationMs);
        void SetYawPitchRoll(const Vector3& v, uint32_t durationMs);
        void SetFOV(float degrees, uint32_t durationMs);
        void SetClipPlanes(float nearPlane, float farPlane) {
            m_nearClipPlane = nearPlane;
            m_farClipPlane = farPlane;
        }
        void SetClearColour(const math::Vector4T<float>& colour) { m_clearColour = colour; }
        void SetSortByComponentOrder(bool sort) { m_sortByComponentOrder = sort; }
        void SetUseLookAt(bool use) { m_useLookAt = use; }

        // A new mask sprite drops the texture of the old one.
        void StartTransition(TransitionType type, int32_t maskSprite, uint32_t durationMs);
        bool IsTransitioning() const { return m_transitionStart != m_transitionEnd; }
        bool IsTransitionComplete() const;
        void ClearTransition();
        // 1 when not transitioning, else the elapsed part in [0, 1].
        float GetTransitionRatio() const;
        // The mask sprite's image as a texture, made once its file is in;
        // null without a mask or while the file downloads.
        render::Texture2D* GetTransitionMaskTexture(CaskResourceProvider& provider);
        void ResetTextures();

        bool GetUseLookAt() const { return m_useLookAt; }
        bool GetSortByComponentOrder() const { return m_sortByComponentOrder; }
        TransitionType GetTransitionType() const { return m_transitionType; }
        int32_t GetTransitionMaskSprite() const { return m_transitionMaskSprite; }
        float GetNearClipPlane() const { return m_nearClipPlane; }
        float GetFarClipPlane() const { return m_farClipPlane; }
        const math::Vector4T<float>& GetClearColour() const { return m_clearColour; }
        float GetFOV(uint64_t nowMs) const { return m_fov.GetValue(nowMs); }
        Vector3 GetPosition(uint64_t nowMs) const { return m_position.GetValue(nowMs); }
        Vector3 GetLookAt(uint64_t nowMs) const { return m_lookAt.GetValue(nowMs); }
        Vector3 GetYawPitchRoll(uint64_t nowMs) const { return m_yawPitchRoll.GetValue(nowMs); }
        bool HasTransitionMaskTexture() const { return m_transitionMaskTexture != nullptr; }

    private:
        bool m_useLookAt = false;
        bool m_sortByComponentOrder = false;
        TransitionType m_transitionType = 0;
        int32_t m_transitionMaskSprite = -1;
        float m_nearClipPlane = DEFAULT_CLIP_PLANE_NEAR;
        float m_farClipPlane = DEFAULT_CLIP_PLANE_FAR;
        std::unique_ptr<render::Texture2D> m_transitionMaskTexture;
        uint64_t m_transitionStart = 0;
        uint64_t m_transitionEnd = 0;
        math::Vector4T<float> m_clearColour{0.0f, 0.0f, 0.0f, 0.0f};
        math::Transitionable<float> m_fov{DEFAULT_FOV};
        math::Transitionable<Vector3> m_position{Vector3(0.0f, 0.0f, 0.0f)};
        math::Transitionable<Vector3> m_lookAt{Vector3(0.0f, 0.0f, 0.0f)};
        math::Transitionable<Vector3> m_yawPitchRoll{Vector3(0.0f, 0.0f, 0.0f)};
    };

    ModelGroup() : render::RenderDeviceCallback(false, 1) {}

    ui::ComponentType GetType() const override { return ui::ComponentType::MODELGROUP; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    bool SupportsChildComponentType(ui::ComponentType type) const override {
        return type == ui::ComponentType::MODEL;
    }

    // The lowest free index; the first camera becomes the active one.
    int32_t AddCamera();
    void DeleteCamera(int32_t index);
    // Index -1: no camera. A type other than 0 moves to the camera through a
    // transition (it is pending until done); type 0 switches at once.
    void SetActiveCamera(int32_t index, TransitionType type, int32_t maskSprite, uint32_t durationMs);
    // Makes a pending camera active once its transition is over, or at once
    // when none is active.
    void UpdateCameraTransition();
    void OnDeviceLost() override;

    int32_t GetActiveCameraIndex() const { return m_activeCameraIndex; }
    int32_t GetPendingCameraIndex() const { return m_pendingCameraIndex; }
    // Null for an index that has no camera.
    CameraInfo* GetCamera(int32_t index);
    const std::map<int32_t, CameraInfo>& GetCameras() const { return m_cameras; }

private:
    std::map<int32_t, CameraInfo> m_cameras;
    int32_t m_activeCameraIndex = -1;
    int32_t m_pendingCameraIndex = -1;
};

}  // namespace tvk::game
