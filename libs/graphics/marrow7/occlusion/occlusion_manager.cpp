/*
 * Decides whether boxes are hidden behind depth read back from the GPU. LoadPackedDepthBuffer
 * decodes an image into the load buffer and copies it to the test buffer when it varies enough,
 * stamping the frame from which DepthBufferCanOcclude judges its age. AABBVisible projects a box
 * into buffer pixels and compares its nearest depth with the pixels it covers; OBBVisible leads to
 * the same test. Depth is 1 at the near plane and 0 at the far one, so larger is nearer. Init must
 * come first, since it sizes the buffers.
 */
#include "graphics/marrow7/occlusion/occlusion_manager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <future>

#include "core/assert.h"
#include "graphics/marrow7/occlusion/app_frame_count.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"
#include "math/geometry/rect.h"
#include "tvl/string/float16.h"

namespace tvk::graphics {

namespace {

bool IsPackedFormat(render::Format format) {
    return format == render::FORMAT_R8G8B8A8_UNORM || format == render::FORMAT_B8G8R8A8_UNORM;
}

// The CPU depth of a pixel packed as a high and a low base-255 digit.
inline float UnpackDepth(unsigned high, unsigned low) {
    // The digits hold depth that grows with distance, and the result is turned round: 0 and 0 give
    // 1, the nearest, while 51 and 0 give 0.8.
    constexpr float HIGH = 1.0f / 255.0f;
    constexpr float LOW = 1.0f / 65025.0f;
    return 1.0f - (float(high) * HIGH + float(low) * LOW);
}

}  // namespace

OcclusionManager::OcclusionManager(ThreadPool* threadPool)
    : m_NoCullingAABB(math::Vector3T<float>(0.0f, 0.0f, 0.0f), math::Vector3T<float>(0.0f, 0.0f, 0.0f)),
      m_MinimumDepth(FLT_MAX),
      m_ThreadPool(threadPool) {}

OcclusionManager::~OcclusionManager() { Destroy(); }

bool OcclusionManager::GetGPUCullingSupported() {
    // Without a device (tools that only test boxes) nothing is read back.
    if (render::RenderDevice::InstancePtr() == nullptr) return false;
    return render::BufferedRenderTargets::IsContinuousReadbackSupported(
        render::RenderDevice::Instance().GetDeviceCaps(),
        render::BufferedRenderTargets::GetOptimalDepthReadbackFormat());
}

bool OcclusionManager::Init(uint32_t width, uint32_t height) {
    m_BufferWidth = width;
    m_BufferHeight = height;
    m_HalfWidth = float(width) * 0.5f;
    m_HalfHeight = float(height) * 0.5f;
    m_Rasterizer = std::make_unique<DepthBufferRasterizerSSEST>(width, height);
    const size_t pixels = size_t(width) * height;
    for (unsigned i = 0; i < 2; ++i) {
        m_CPUDepthBuffers[i].assign(pixels, 0.0f);
        // The rasteriser gets raw pointers, so they are taken after assign, which may move the
        // storage.
        m_Rasterizer->SetCPURenderTargetPixels(reinterpret_cast<unsigned*>(m_CPUDepthBuffers[i].data()), i);
    }
    m_AABBDebugBuffer.assign(pixels, 0.0f);
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device != nullptr && device->GetDeviceCaps().m_FloatTextures) {
        render::Texture::Desc desc;
        desc.m_Width = width;
        desc.m_Height = height;
        desc.m_Format = render::FORMAT_A8_UNORM;
        if (m_DebugTexture.Create(desc, nullptr, 0)) {
            m_DebugTexture.SetSamplerState(render::BuiltinStates::Instance().m_PointClampSamplerState, true);
        }
    }
    // The flag is shared by all managers and can only be turned off here: once support is found
    // lacking, a later Init does not turn it on again. The CPU buffers above are built either way.
    m_OcclusionEnabled = m_OcclusionEnabled && GetGPUCullingSupported();
    return m_OcclusionEnabled;
}

void OcclusionManager::Destroy() {
    m_Rasterizer.reset();
    m_DebugTexture.Destroy();
    m_AABBDebugBuffer.clear();
    m_AABBDebugBuffer.shrink_to_fit();
    m_BufferWidth = 0;
    m_BufferHeight = 0;
}

// ---- read-back depth ----

void OcclusionManager::DecodePackedRows(const unsigned char* data, render::Format format, uint32_t rowBegin,
                                        uint32_t rowEnd) {
    if (!IsPackedFormat(format)) {
        TVK_ASSERT_ALWAYS("unsupported packed depth format");
        return;
    }
    // Byte positions of the red, green, blue and alpha channels of a texel.
    const bool bgra = format == render::FORMAT_B8G8R8A8_UNORM;
    // A texel carries two pixels, red and green for the left one, blue and alpha for the right, so
    // the byte positions must follow the format.
    const unsigned r = bgra ? 2 : 0, g = 1, b = bgra ? 0 : 2, a = 3;
    const uint32_t rowBytes = m_BufferWidth * 2;  // width / 2 texels of 4 bytes
    float* out = m_CPUDepthBuffers[1].data();
    for (uint32_t y = rowBegin; y < rowEnd; ++y) {
        const unsigned char* row = data + size_t(y) * rowBytes;
        float* dst = out + size_t(y) * m_BufferWidth;
        // Four texels, eight pixels a step: the compiler keeps the lanes in
        // vector registers.
        for (uint32_t x = 0; x < m_BufferWidth; x += 8) {
            const unsigned char* t = row + x * 2;
            float lane[8];
            for (unsigned k = 0; k < 4; ++k) {
                lane[2 * k] = UnpackDepth(t[4 * k + r], t[4 * k + g]);
                lane[2 * k + 1] = UnpackDepth(t[4 * k + b], t[4 * k + a]);
            }
            // Eight floats are written each time, so a width that is not a multiple of 8 would
            // spill into the next row, and past the buffer on the last; the loader asserts the
            // multiple.
            std::memcpy(dst + x, lane, sizeof(lane));
        }
    }
}

void OcclusionManager::LoadPackedDepthBuffer(const unsigned char* data, render::Format format) {
    // With nothing to load, the test buffer and its frame stamp stay as they were, so the old
    // depth goes on ageing.
    if (m_CPUDepthBuffers[1].empty() || data == nullptr) return;
    TVK_ASSERT_MSG(m_BufferWidth % 8 == 0, "%s", "m_BufferWidth % 8 == 0");
    const bool packed = format != render::FORMAT_R32_FLOAT && format != render::FORMAT_R16_FLOAT;
    float* load = m_CPUDepthBuffers[1].data();
    const size_t pixels = m_CPUDepthBuffers[1].size();
    if (m_useAsyncDepthLoad && packed && m_ThreadPool != nullptr) {
        constexpr unsigned numWorkers = DEPTH_LOAD_WORKERS;
        TVK_ASSERT_MSG(m_BufferHeight % numWorkers == 0, "%s", "m_BufferHeight % numWorkers == 0");
        // Equal bands keep two workers from writing the same pixel. The height must divide evenly:
        // 10 rows over 4 workers would leave the last 2 undecoded.
        const uint32_t rows = m_BufferHeight / numWorkers;
        std::future<void> workers[numWorkers];
        for (unsigned k = 0; k < numWorkers; ++k) {
            workers[k] = m_ThreadPool->AddTask("LoadPackedDepthBuffer", [this, data, format, k, rows]() {
                DecodePackedRows(data, format, k * rows, (k + 1) * rows);
            });
        }
        for (unsigned i = 0; i < numWorkers; ++i) {
            TVK_ASSERT_MSG(workers[i].valid(), "workers[i].valid()");
            // The bands must be done before going on: the tasks read the caller's data, and the
            // minimum search below reads what they write.
            if (workers[i].valid()) workers[i].wait();
        }
    } else {
        switch (format) {
            case render::FORMAT_R8G8B8A8_UNORM:
            case render::FORMAT_B8G8R8A8_UNORM:
                DecodePackedRows(data, format, 0, m_BufferHeight);
                break;
            case render::FORMAT_R32_FLOAT:
                std::memcpy(load, data, pixels * sizeof(float));
                break;
            case render::FORMAT_R16_FLOAT:
                for (size_t i = 0; i < pixels; ++i) {
                    uint16_t half;
                    std::memcpy(&half, data + i * 2, 2);
                    load[i] = types::Float16ToFloat(half);
                }
                break;
            default:
                TVK_ASSERT_ALWAYS("unsupported depth read-back format");
                return;
        }
    }
    const auto [lowest, highest] = std::minmax_element(load, load + pixels);
    m_MinimumDepth = *lowest;
    // A nearly flat image is refused: the test buffer keeps its earlier contents and the stamp
    // stays, so a run of such images lets the depth expire in DepthBufferCanOcclude.
    if (*highest - *lowest >= m_MinimumDepthVariation) {
        SetSuccessfulDepthReadFrame();
        std::memcpy(m_CPUDepthBuffers[0].data(), load, pixels * sizeof(float));
    }
}

void OcclusionManager::SetSuccessfulDepthReadFrame() { m_LastSuccessfulDepthReadFrame = GetAppFrameCount(); }

// A read at frame 100 counts up to and including frame 99 + OCCLUSION_FRAME_LIFETIME. AABBVisible
// does not check this, so the age must be asked for separately.
bool OcclusionManager::DepthBufferCanOcclude() const {
    // Unsigned on purpose: in the first frames the subtraction wraps and
    // nothing occludes.
    return m_LastSuccessfulDepthReadFrame > uint32_t(GetAppFrameCount() - OCCLUSION_FRAME_LIFETIME);
}

// ---- box tests ----

bool OcclusionManager::OBBVisible(const math::OBB& box, const SceneViewData& view, const SceneViewData* occlusionView,
                                  float threshold) {
    if (!m_Rasterizer) {
        LOG_WARN("OcclusionManager::OBBVisible: Missing depth buffer!");
        return true;
    }
    math::OBB tested = box;
    math::Vector3T<float> half = tested.GetHalfSize();
    if (threshold != 1.0f) half = half * threshold;
    tested.SetHalfSize(half);
    const float r = tested.GetMinimumRadius();
    const float minRadius = view.GetMinOcclusionDrawableRadius();
    if (minRadius > 0.0f && r > 0.0f && r < minRadius) {
        // A radius of 0.5 against a minimum of 2 gives a factor of 4: with a minimum axis length
        // of 1, a half size of 0.3 becomes 1.2 and one of 1.5 stays.
        const float grow = minRadius / r;
        const float minAxis = view.GetMinOcclusionDrawableAxisLength();
        for (unsigned i = 0; i < 3; ++i) {
            if (half[i] < minAxis) half[i] *= grow;
        }
        tested.SetHalfSize(half);
    }
    // The axis-aligned box encloses the turned one, so it covers at least as much and errs towards
    // visible.
    return AABBVisible(tested.GetMinimumEnclosingAABB(), view, occlusionView);
}

bool OcclusionManager::AABBVisible(const math::AABB& box, const SceneViewData& view,
                                   const SceneViewData* occlusionView) {
    m_Total.fetch_add(1, std::memory_order_relaxed);
    bool visible = false;
    // A minimum of 1 puts the whole image at the near plane, so the box counts as hidden without
    // being projected. The FLT_MAX set at construction has the same effect until a load replaces
    // it.
    if (m_MinimumDepth < 1.0f) {
        // The depth may be some frames old, so the box is projected with occlusionView, when
        // given, to land where that view saw it; the flag forces the current view instead.
        const SceneViewData& transformView =
            occlusionView != nullptr && !m_useCurrentFrameAABBViewTransforms ? *occlusionView : view;
        math::Vector4T<float> corners[8];
        if (TransformAABBox(box, corners, transformView)) {
            m_In.fetch_add(1, std::memory_order_relaxed);
            visible = ApproxDepthTestAABBox(GetCPUDepthBuffer(), corners);
        } else {
            // One setting answers for each way the projection can fail: an invalid box, one
            // touching the no-culling box, and one wholly outside the buffer.
            visible = m_RenderInvalidTransforms;
        }
    }
    if (visible) m_Passed.fetch_add(1, std::memory_order_relaxed);
    const bool result = m_FlipVisibilityResults ? !visible : visible;
    if (((!result && m_ShowCulledAABB) || (result && m_ShowNonCulledAABB)) && DebugAllowed()) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddAABB(box, DebugDataBasic(0xFF80FFFFu, 3));
        }
    }
    return result;
}

// Fills corners8 with buffer pixels in x and y and depth in z. If a corner falls inside the
// buffer, they are the projected corners, some perhaps outside; otherwise they are the corners of
// the clipped bounds.
bool OcclusionManager::TransformAABBox(const math::AABB& box, math::Vector4T<float>* corners8,
                                       const SceneViewData& view) {
    if (!box.IsValid() || box.TestIntersection(m_NoCullingAABB)) return false;
    const math::Matrix44T<float>& m = view.GetViewTransforms().GetViewProjMatrix();
    const math::Vector3T<float>& lo = box.GetMin();
    const math::Vector3T<float>& hi = box.GetMax();
    bool anyInside = false;
    for (unsigned i = 0; i < 8; ++i) {
        const math::Vector4T<float> corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
        math::Vector4T<float> clip = corner * m;
        // A corner in front of the near plane is pulled onto it, so with a positive w its depth
        // does not exceed 1.
        clip.z = std::max(clip.z, -clip.w);
        const float inv = 1.0f / clip.w;
        const float nx = clip.x * inv, ny = clip.y * inv, nz = clip.z * inv;
        if (nx >= -1.0f && nx <= 1.0f && ny >= -1.0f && ny <= 1.0f) anyInside = true;
        // In a buffer 256 by 128, nx 0.5, ny 0.5 and nz 0 give x 192, y 32 and depth 0.5: y is
        // turned to run down from the top row, and z so that near is 1.
        corners8[i] = math::Vector4T<float>((nx + 1.0f) * m_HalfWidth, (1.0f - ny) * m_HalfHeight, 0.5f - 0.5f * nz,
                                            1.0f);
    }
    if (anyInside) return true;
    // The maxima start from the lowest float, not the smallest positive one:
    // a box wholly above or left of the buffer must come out empty.
    math::Vector3T<float> bmin(FLT_MAX, FLT_MAX, FLT_MAX);
    math::Vector3T<float> bmax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned i = 0; i < 8; ++i) {
        for (unsigned k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], corners8[i][k]);
            bmax[k] = std::max(bmax[k], corners8[i][k]);
        }
    }
    if (bmin.x == FLT_MAX) return false;
    const math::Vector3T<float> smin(std::max(bmin.x, 0.0f), std::max(bmin.y, 0.0f), std::max(bmin.z, 0.0f));
    const math::Vector3T<float> smax(std::min(bmax.x, float(m_BufferWidth)), std::min(bmax.y, float(m_BufferHeight)),
                                     std::min(bmax.z, 1.0f));
    // Bounds of -50 to -10 in x clip to 0 and -10, which is empty; -40 to 300 at width 256 clips
    // to 0 and 256, a box spanning the buffer with no corner in it.
    const bool empty = smin.x > smax.x || smin.y > smax.y || smin.z > smax.z;
    if (m_ShowClippedAABB && DebugAllowed()) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddRect2D(math::Rect<int>(int(bmin.x), int(bmin.y), int(bmax.x - bmin.x), int(bmax.y - bmin.y)),
                                 false, DebugDataBasic(0x4000FF00u, 0));
            if (!empty) {
                collector->AddRect2D(
                    math::Rect<int>(int(smin.x), int(smin.y), int(smax.x - smin.x), int(smax.y - smin.y)), false,
                    DebugDataBasic(0x400000FFu, 0));
            }
        }
    }
    if (empty) return false;
    for (unsigned i = 0; i < 8; ++i) {
        corners8[i] = math::Vector4T<float>((i & 1) ? smax.x : smin.x, (i & 2) ? smax.y : smin.y,
                                            (i & 4) ? smax.z : smin.z, 0.0f);
    }
    return true;
}

// Compares the nearest depth of the box with each pixel of its bounding rectangle. Both choices
// enlarge the box, so the error leans towards visible.
bool OcclusionManager::ApproxDepthTestAABBox(const float* buffer, const math::Vector4T<float>* corners8) {
    TVK_ASSERT_MSG(m_BufferWidth > 0, "m_BufferWidth > 0");
    TVK_ASSERT_MSG(m_BufferHeight > 0, "m_BufferHeight > 0");
    if (buffer == nullptr || m_BufferWidth == 0 || m_BufferHeight == 0) return true;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX, zmax = -FLT_MAX;
    for (unsigned i = 0; i < 8; ++i) {
        minX = std::min(minX, corners8[i].x);
        minY = std::min(minY, corners8[i].y);
        maxX = std::max(maxX, corners8[i].x);
        maxY = std::max(maxY, corners8[i].y);
        zmax = std::max(zmax, corners8[i].z);
    }
    const float width = float(m_BufferWidth), height = float(m_BufferHeight);
    // A box over the whole buffer needs no scan: being nearer than the furthest pixel is enough to
    // show somewhere.
    if (minX <= 0.0f && minY <= 0.0f && maxX >= width && maxY >= height) return zmax > m_MinimumDepth;
    int x0 = int(std::max(0.0f, minX));
    int y0 = int(std::max(0.0f, minY));
    // The end is exclusive, so 1 is added to keep the last touched pixel: 10.7 to 12.2 gives
    // columns 10, 11 and 12.
    const int x1 = int(std::clamp(maxX + 1.0f, 0.0f, width));
    const int y1 = int(std::clamp(maxY + 1.0f, 0.0f, height));
    // A box that starts exactly on the right or bottom edge keeps the last column or row;
    // otherwise the range would be empty and read as hidden.
    if (x0 >= int(m_BufferWidth)) x0 = int(m_BufferWidth) - 1;
    if (y0 >= int(m_BufferHeight)) y0 = int(m_BufferHeight) - 1;
    TVK_ASSERT_MSG(x0 < x1 && y0 < y1, "minX < maxX && minY < maxY");
    if (m_ShowAABBDebugDepthBuffer && !m_AABBDebugBuffer.empty()) {
        bool stop = false;
        for (int y = y0; y < y1 && !stop; ++y) {
            for (int x = x0; x < x1 && !stop; ++x) {
                const size_t at = size_t(y) * m_BufferWidth + size_t(x);
                const bool nearer = buffer[at] > zmax;
                // Overlapping boxes keep the nearest depth. m_ShowFailPointOnly leaves out pixels
                // where the buffer hides the box; without m_ShowEntireDebugAABB the painting ends
                // at the first pixel that shows it.
                if (!(m_ShowFailPointOnly && nearer)) m_AABBDebugBuffer[at] = std::max(m_AABBDebugBuffer[at], zmax);
                if (!m_ShowEntireDebugAABB && !nearer) stop = true;
            }
        }
    }
    for (int y = y0; y < y1; ++y) {
        const float* row = buffer + size_t(y) * m_BufferWidth;
        for (int x = x0; x < x1; ++x) {
            // One pixel at or behind the box settles it: a pixel of 0.30 shows a box of 0.35,
            // while pixels of 0.50 throughout hide it.
            if (row[x] <= zmax) return true;
        }
    }
    return false;
}

// ---- statistics, debugging ----

void OcclusionManager::UpdateStats() {
    constexpr uint32_t WINDOW = 16;
    // Averages are published on each 16th call: 800 boxes counted by then give 50. The exchange
    // reads and clears in one step, so boxes counted meanwhile on other threads fall into a later
    // window.
    if (++m_StatsCallCount < WINDOW) return;
    m_AvgTotal.store(m_Total.exchange(0) / WINDOW, std::memory_order_relaxed);
    m_AvgIn.store(m_In.exchange(0) / WINDOW, std::memory_order_relaxed);
    m_AvgPassed.store(m_Passed.exchange(0) / WINDOW, std::memory_order_relaxed);
    m_StatsCallCount = 0;
}

void OcclusionManager::RasterizeToDepthBuffer(MW7Core& core, RenderPassType pass, const SceneViewData& view,
                                              DrawableQueue& queue) {
    if (m_Rasterizer) m_Rasterizer->RasterizeToDepthBuffer(core, pass, view, queue);
}

// The extents are half sizes: 5 on an axis makes the box 10 long. Until the first call it is a
// single point at the origin.
void OcclusionManager::SetNoCullingAABB(const math::Vector3T<float>& centre) {
    const math::Vector3T<float> half(m_NoCullingExtents[0], m_NoCullingExtents[1], m_NoCullingExtents[2]);
    m_NoCullingAABB.Set(centre - half, centre + half);
}

void OcclusionManager::RenderAABBDebugImage() {
    if (!m_ShowAABBDebugDepthBuffer || !m_DebugTexture.IsCreated() || m_AABBDebugBuffer.empty()) return;
    const float* test = GetCPUDepthBuffer();
    std::vector<uint8_t> image(m_AABBDebugBuffer.size());
    for (size_t i = 0; i < image.size(); ++i) {
        float v = m_AABBDebugBuffer[i];
        if (m_MergeAABBCPUDepthBuffers && test != nullptr) v = std::max(v, test[i]);
        // The cap keeps the byte conversion in range, since the scaled root passes 1 for depths
        // above 0.0625.
        if (m_GammaCorrectDebugDepthBuffer) v = std::min(1.0f, 4.0f * std::sqrt(v));
        image[i] = uint8_t(int(255.0f * v));
    }
    m_DebugTexture.Update(0, 0, 0, m_BufferWidth, m_BufferHeight, render::FORMAT_A8_UNORM, image.data());
    if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
        collector->AddImage2D(&m_DebugTexture, math::Rect<float>(0.0f, 0.2f, 0.4f, 0.4f),
                              math::Vector2T<float>(0.0f, 0.0f), math::Vector2T<float>(1.0f, 1.0f), false, false,
                              false, DebugDataBasic(0xFFFFFFFFu, 0));
    }
}

void OcclusionManager::RenderDebug() {
    if (m_BufferWidth == 0 || m_BufferHeight == 0) return;
    if (m_ShowDepthBuffer) {
        if (m_Rasterizer) m_Rasterizer->RenderDebug();
        RenderAABBDebugImage();
        // The box tests only raise these values, so without clearing them boxes from earlier
        // frames would stay in the image.
        if (m_ShowAABBDebugDepthBuffer) std::fill(m_AABBDebugBuffer.begin(), m_AABBDebugBuffer.end(), 0.0f);
    }
    if (m_ShowCulledAABB || m_ShowNonCulledAABB) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddAABB(m_NoCullingAABB, DebugDataBasic(0xFF0000FFu, 3));
        }
    }
}

}  // namespace tvk::graphics
