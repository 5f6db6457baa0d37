/*
 * Runs the cameras of a model group and the timed switch from one to another. A timed switch
 * starts the transition on the new camera and makes it pending; UpdateCameraTransition later makes
 * it active, so that method has to be called regularly while a switch runs. The transition's times
 * and mask live in the camera, while the group holds just the active and pending indices, with -1
 * for none. Mask textures are made on request and can be dropped at any time, since the sprite id
 * stays behind to make them again.
 */
#include "game/ui/model_group_component.h"

#include <algorithm>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "graphics/graphicutils/texture_creation.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/time/frame_time.h"
#include "bytepacking/packet_view.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"
#include "math/colour/packed_colour.h"

namespace tvk::game {

namespace {

uint64_t Now() { return FrameTime::GetCurrentTimeMS(); }

}  // namespace

// Defined here because the header only forward-declares Texture2D, and destroying or moving the
// unique_ptr to it needs the complete type.
ModelGroup::CameraInfo::CameraInfo() = default;
ModelGroup::CameraInfo::~CameraInfo() = default;
ModelGroup::CameraInfo::CameraInfo(CameraInfo&&) noexcept = default;
ModelGroup::CameraInfo& ModelGroup::CameraInfo::operator=(CameraInfo&&) noexcept = default;

void ModelGroup::CameraInfo::SetPosition(const Vector3& v, uint32_t durationMs) {
    m_position.SetValue(v, durationMs, Now());
}
void ModelGroup::CameraInfo::SetLookAt(const Vector3& v, uint32_t durationMs) {
    m_lookAt.SetValue(v, durationMs, Now());
}
void ModelGroup::CameraInfo::SetYawPitchRoll(const Vector3& v, uint32_t durationMs) {
    m_yawPitchRoll.SetValue(v, durationMs, Now());
}
void ModelGroup::CameraInfo::SetFOV(float degrees, uint32_t durationMs) { m_fov.SetValue(degrees, durationMs, Now()); }

void ModelGroup::CameraInfo::StartTransition(TransitionType type, int32_t maskSprite, uint32_t durationMs) {
    m_transitionType = type;
    if (maskSprite != m_transitionMaskSprite) {
        m_transitionMaskSprite = maskSprite;
        m_transitionMaskTexture.reset();
    }
    // A duration of 0 gives equal start and end, which IsTransitioning reads as no transition.
    m_transitionStart = Now();
    m_transitionEnd = m_transitionStart + durationMs;
}

// Also true for a camera without a transition, whose end is 0; ask IsTransitioning to tell the two
// apart.
bool ModelGroup::CameraInfo::IsTransitionComplete() const { return Now() >= m_transitionEnd; }

void ModelGroup::CameraInfo::ClearTransition() {
    m_transitionStart = m_transitionEnd = 0;
    m_transitionMaskSprite = -1;
    // Goes together with the sprite id: GetTransitionMaskTexture asserts that no texture is left
    // once the id is negative.
    m_transitionMaskTexture.reset();
}

float ModelGroup::CameraInfo::GetTransitionRatio() const {
    if (!IsTransitioning()) return 1.0f;
    const uint64_t now = Now();
    // Keeps the unsigned subtraction below from wrapping. With start 5000 and end 5400, a time of
    // 5100 gives 100 / 400 = 0.25; the divisor is not 0, as equal times returned above.
    if (now <= m_transitionStart) return 0.0f;
    const double ratio = double(now - m_transitionStart) / double(m_transitionEnd - m_transitionStart);
    return float(std::clamp(ratio, 0.0, 1.0));
}

render::Texture2D* ModelGroup::CameraInfo::GetTransitionMaskTexture(CaskResourceProvider& provider) {
    if (m_transitionMaskSprite < 0) {
        TVK_ASSERT_MSG(!m_transitionMaskTexture, "!m_transitionMaskTexture");
        return m_transitionMaskTexture.get();
    }
    if (m_transitionMaskTexture) return m_transitionMaskTexture.get();
    shared_ptr<Packet> file;
    // A file that is not ready, an image that does not decode and a texture that cannot be created
    // all return null with the member still empty, so the next call tries again from here.
    if (provider.GetFile(file, *CaskArchive::CASK_SPRITES, uint32_t(m_transitionMaskSprite), 0, &Priority::HIGHEST,
                         true, false, false) != &DataStatus::READY ||
        !file) {
        return nullptr;
    }
    PacketView view(file);
    RGBAImage image;
    if (!RAWDecoder::LoadSingle(image, view) || image.GetWidth() <= 0 || image.GetHeight() <= 0) return nullptr;
    auto texture = std::make_unique<render::Texture2D>("ClientModelGroup Mask Texture");
    if (!graphicutils::CreateHALTexture2D(*texture, uint32_t(image.GetWidth()), uint32_t(image.GetHeight()),
                                          image.GetData(), 1, uint32_t(image.GetByteSize()), false, true, false,
                                          render::TextureFormatType::RGBA8, 0)) {
        return nullptr;
    }
    m_transitionMaskTexture = std::move(texture);
    return m_transitionMaskTexture.get();
}

void ModelGroup::CameraInfo::ResetTextures() { m_transitionMaskTexture.reset(); }

bool ModelGroup::DecodeTypedComponentProperties(Packet& packet, int32_t /*version*/) {
    // Stored with y down; cameras keep it up.
    static const Vector3 kFlipY(1.0f, -1.0f, 1.0f);
    // Three statements rather than three arguments, because C++ does not fix the order in which
    // arguments are evaluated and the reads must come in x, y, z order.
    auto vector = [&packet] {
        const float x = float(packet.g4s());
        const float y = float(packet.g4s());
        const float z = float(packet.g4s());
        return Vector3(x, y, z);
    };
    const uint16_t count = packet.g2();
    // Cameras take the indices 0 to count - 1, reusing one that is already there. The Ok test ends
    // the loop on a short packet instead of running through up to 65,535 cameras.
    for (int32_t i = 0; i < int32_t(count) && packet.Ok(); ++i) {
        CameraInfo& camera = m_cameras.try_emplace(i).first->second;
        // A stored y of 200 becomes -200. The look-at point is flipped the same way, the angles
        // below are not.
        camera.SetPosition(vector() * kFlipY, 0);
        camera.SetUseLookAt(packet.g1() != 0);
        camera.SetLookAt(vector() * kFlipY, 0);
        camera.SetYawPitchRoll(vector(), 0);
        camera.SetFOV(float(packet.g2()), 0);
        const float nearPlane = float(packet.g4());
        const float farPlane = float(packet.g4());
        camera.SetClipPlanes(nearPlane, farPlane);
        camera.SetClearColour(math::Colour4FromA8R8G8B8(packet.g4()));
        camera.SetSortByComponentOrder(packet.g1() != 0);
    }
    // One byte, so 0 to 255 and never the -1 of no camera; GetCamera returns null if the index has
    // none.
    m_activeCameraIndex = packet.g1();
    m_pendingCameraIndex = -1;
    return packet.Ok();
}

int32_t ModelGroup::AddCamera() {
    int32_t index = 0;
    while (m_cameras.count(index) != 0) ++index;
    m_cameras.try_emplace(index);
    // Goes by the number of cameras, not by the active index: a camera added beside a remaining
    // one is not made active, even when none is.
    if (m_cameras.size() == 1) SetActiveCamera(index, 0, -1, 0);
    return index;
}

void ModelGroup::DeleteCamera(int32_t index) {
    m_cameras.erase(index);
    if (m_activeCameraIndex == index) m_activeCameraIndex = -1;
    if (m_pendingCameraIndex == index) m_pendingCameraIndex = -1;
    // Runs after the indices are cleared so that it does not look up the erased camera. With 0
    // active and 1 pending, deleting 0 makes 1 active at once.
    UpdateCameraTransition();
}

void ModelGroup::SetActiveCamera(int32_t index, TransitionType type, int32_t maskSprite, uint32_t durationMs) {
    auto clearPending = [this] {
        if (m_pendingCameraIndex != -1) {
            if (CameraInfo* pending = GetCamera(m_pendingCameraIndex)) pending->ClearTransition();
            m_pendingCameraIndex = -1;
        }
    };
    if (index == -1) {
        clearPending();
        m_activeCameraIndex = -1;
        return;
    }
    // A transition of no time has nothing to run (and a pending camera
    // that is not transitioning would break the update): it switches.
    if (type != 0 && durationMs != 0) {
        // The group is already at this camera or on its way there; a running transition goes on
        // with its old mask and duration.
        if (index == m_pendingCameraIndex || (index == m_activeCameraIndex && m_pendingCameraIndex == -1)) return;
        if (m_pendingCameraIndex != -1) {
            // The running transition is cut short: its camera takes over.
            if (CameraInfo* pending = GetCamera(m_pendingCameraIndex)) pending->ClearTransition();
            // With 0 active and 1 pending, a call for 2 leaves 1 active and 2 pending. A call for
            // 0 turns back: 1 becomes active and 0 pending.
            m_activeCameraIndex = m_pendingCameraIndex;
        }
        m_pendingCameraIndex = index;
        // Makes a camera with default settings if the index has none; the immediate switch below
        // only stores the index.
        m_cameras.try_emplace(index).first->second.StartTransition(type, maskSprite, durationMs);
        return;
    }
    clearPending();
    m_activeCameraIndex = index;
}

void ModelGroup::UpdateCameraTransition() {
    if (m_pendingCameraIndex == -1) return;
    CameraInfo* pending = GetCamera(m_pendingCameraIndex);
    TVK_ASSERT_MSG(pending != nullptr && pending->IsTransitioning(),
                   "m_cameras[m_pendingCameraIndex].IsTransitioning()");
    if (pending == nullptr) {
        m_pendingCameraIndex = -1;
        return;
    }
    if (m_activeCameraIndex == -1 || pending->IsTransitionComplete()) {
        // Cleared before the hand-over, so the active camera has a ratio of 1 and holds no mask
        // texture.
        pending->ClearTransition();
        m_activeCameraIndex = m_pendingCameraIndex;
        m_pendingCameraIndex = -1;
    }
}

void ModelGroup::OnDeviceLost() {
    for (auto& [index, camera] : m_cameras) camera.ResetTextures();
}

ModelGroup::CameraInfo* ModelGroup::GetCamera(int32_t index) {
    auto it = m_cameras.find(index);
    return it == m_cameras.end() ? nullptr : &it->second;
}

}  // namespace tvk::game
