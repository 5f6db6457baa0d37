#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"

#include <algorithm>

#include "hal/hardware/hardware_info.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/dash3d/texture/texture_upload_source.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderable.h"
#include "quellmark/torvik3/vyrrenderer/vyr_render_canvas.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::dash3d {

bool VYRPix3D::m_needColTabUpdate = false;
bool VYRPix3D::m_needUploadTextureData = true;

namespace {

QuellRenderCore_LogicThread& Core() { return QuellRenderCore_LogicThread::Instance(); }

bool GiveGammaToTextures(float gamma) {
    const shared_ptr<TextureProvider>& provider = Pix3D::GetTextures();
    if (!provider) return false;
    provider->SetGamma(double(gamma));
    return true;
}

}  // namespace

VYRPix3D::VYRPix3D(VYRRenderable& renderable, VYRRenderer* renderer)
    : m_renderable(renderable), m_renderer(renderer ? renderer : VYRRenderer::GetInstancePtr()) {
    m_width = renderable.GetWidth();
    m_height = renderable.GetHeight();
    m_renderer->SetGammaTaker(&GiveGammaToTextures);
}

void VYRPix3D::SendSceneSettings() { Core().AddUISceneSettings(m_sceneSettings); }

void VYRPix3D::SetRenderZoom(int zoom, int zoom2) {
    Pix3D::SetRenderZoom(zoom, zoom2);
    // Kept with the settings too, so that later settings carry the zoom.
    m_sceneSettings.zoom = zoom;
    m_sceneSettings.zoom2 = zoom2;
    Core().SetZoom(zoom, zoom2);
}

void VYRPix3D::SetRenderClipping(int left, int top, int right, int bottom) {
    Pix3D::SetRenderClipping(left, top, right, bottom);
    math::Rect<int> scene =
        math::Rect<int>(left + m_viewportX, top + m_viewportY, right - left, bottom - top).Intersection(m_maxViewport);
    const bool whole = scene.x == m_maxViewport.x && scene.y == m_maxViewport.y &&
                       scene.width == m_maxViewport.width && scene.height == m_maxViewport.height;
    if (whole || scene.height <= 0) scene.width = -1;
    m_sceneSettings.scissor = scene;
    SendSceneSettings();
}

void VYRPix3D::ResetOrigin() {
    Pix3D::ResetOrigin();
    m_sceneSettings.originX = 0;
    m_sceneSettings.originY = 0;
    SendSceneSettings();
}

void VYRPix3D::SetMaxViewport(int x, int y, int left, int top, int right, int bottom) {
    m_viewportX = x;
    m_viewportY = y;
    m_maxViewport = math::Rect<int>(x + left, y + top, right - left, bottom - top);
    if (m_canvas) m_canvas->SetRenderRect(m_maxViewport.x, m_maxViewport.y, m_maxViewport.width, m_maxViewport.height);
    m_sceneSettings.scissor = m_maxViewport;
    m_sceneSettings.scissor.width = -1;
    SendSceneSettings();
}

void VYRPix3D::SetRenderOrigin(int x, int y) {
    m_sceneSettings.originX = x - m_maxViewport.width / 2;
    m_sceneSettings.originY = y - m_maxViewport.height / 2;
    SendSceneSettings();
}

void VYRPix3D::PrepareRender() {
    QuellRenderCore_LogicThread& core = Core();
    bool colourTableDue = false, texturesDue = false;
    m_renderer->TakeUploadsDue(colourTableDue, texturesDue);
    if (colourTableDue) m_needColTabUpdate = true;
    if (texturesDue) m_needUploadTextureData = true;
    if (!core.TexturesUploaded()) m_needUploadTextureData = true;
    const shared_ptr<TextureProvider>& provider = GetTextures();
    // The colour table does not wait for a texture provider: without one
    // the scene is still drawn in its colours.
    TextureUploadSource source(provider.get());
    if ((m_needColTabUpdate || (m_needUploadTextureData && provider)) && core.WasRenderContextReady()) {
        const bool queued =
            m_renderer->InitColTabAndUploadTextureData(m_needColTabUpdate, m_needUploadTextureData, source);
        if (m_needUploadTextureData && queued) m_needUploadTextureData = false;
        m_needColTabUpdate = false;
    }
    if (provider) m_renderer->UpdateTextureOffsets(source);
    m_canvas = m_renderable.GetCurrentRenderCanvas();
    m_width = m_renderable.GetWidth();
    m_height = m_renderable.GetHeight();
    m_renderer->SetHeapSize(GetHeapSize());
}

int64_t VYRPix3D::GetHeapSize() {
    uint64_t used = 0, peak = 0;
    hardware::HardwareInfo::GetProcessMemoryBytes(used, peak, false);
    return int64_t(used);
}

int16_t VYRPix3D::FlagsAndOpacity() const {
    // Transparency 0 is opaque; any other value is the opacity byte itself.
    return m_trans == 0 ? int16_t(-1) : int16_t(uint16_t(m_trans << 8 | 0xFF));
}

void VYRPix3D::RenderCore_RenderTriangle(const int16_t (&record)[24]) {
    QuellRenderCore_LogicThread_JavaStyle& core = Core();
    core.RenderTriangle(record);
}

void VYRPix3D::GouraudTriangleOpenGL(int yA, int yB, int yC, int xA, int xB, int xC, int zA, int zB, int zC,
                                     int colourA, int colourB, int colourC) {
    const int16_t flags = FlagsAndOpacity();
    const int16_t record[24] = {
        int16_t(xA), int16_t(yA), int16_t(zA), 0, int16_t(colourA), flags, 0, 0,
        int16_t(xB), int16_t(yB), int16_t(zB), 0, int16_t(colourB), flags, 0, 0,
        int16_t(xC), int16_t(yC), int16_t(zC), 0, int16_t(colourC), flags, 0, 0,
    };
    RenderCore_RenderTriangle(record);
}

void VYRPix3D::GouraudTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int colourA, int colourB,
                               int colourC) {
    GouraudTriangleOpenGL(yA, yB, yC, xA, xB, xC, m_zoom, m_zoom, m_zoom, colourA, colourB, colourC);
}

void VYRPix3D::FlatTriangle(int yA, int yB, int yC, int xA, int xB, int xC, uint32_t colour) {
    GouraudTriangleOpenGL(yA, yB, yC, xA, xB, xC, m_zoom, m_zoom, m_zoom, int(colour), int(colour), int(colour));
}

void VYRPix3D::TextureTriangleOpenGL(int yA, int yB, int yC, int xA, int xB, int xC, int zA, int zB, int zC,
                                     int lightA, int lightB, int lightC, float uA, float uB, float uC, float vA,
                                     float vB, float vC, int texture) {
    const shared_ptr<TextureProvider>& provider = GetTextures();
    if (!provider) return;
    ErrorCapture errors(true);
    const shared_ptr<TexturePixels> pixels = provider->GetTextureData(texture, errors);
    if (!pixels || errors.IsRaised()) {
        const int average = provider->GetTextureColour(texture);
        GouraudTriangle(yA, yB, yC, xA, xB, xC, TextureLightColour(average, lightA),
                        TextureLightColour(average, lightB), TextureLightColour(average, lightC));
        return;
    }
    const auto shade = [](int light) { return int16_t(0x400 + std::clamp(light, 2, 126)); };
    const int cell = texture + 1;
    const int16_t atlas = int16_t((cell % 16) | (cell / 16) << 8);
    int offsetU = 0, offsetV = 0;
    if (const shared_ptr<Texture> record = provider->GetTexture(texture)) {
        offsetU = record->m_animOffsetU;
        offsetV = record->m_animOffsetV;
    }
    const auto texel = [](int offset, float t) { return int16_t(offset + int(t * 128.0f)); };
    const int16_t flags = FlagsAndOpacity();
    const int16_t record[24] = {
        int16_t(xA), int16_t(yA), int16_t(zA), atlas, shade(lightA), flags, texel(offsetU, uA), texel(offsetV, vA),
        int16_t(xB), int16_t(yB), int16_t(zB), atlas, shade(lightB), flags, texel(offsetU, uB), texel(offsetV, vB),
        int16_t(xC), int16_t(yC), int16_t(zC), atlas, shade(lightC), flags, texel(offsetU, uC), texel(offsetV, vC),
    };
    RenderCore_RenderTriangle(record);
}

}  // namespace tvk::quellmark::dash3d
