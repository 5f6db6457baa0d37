// The developer statistics panel of content type 1336: one line of figures
// every 15 pixels, right-aligned at the component's right edge; the
// renderer's lines only while the GPU toolkit draws. The model line is the
// last whole interface pass's: the time its model components took, then how
// many the software rasteriser, the GPU toolkit and the version-7 renderer
// drew and how many drew nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_draw.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/sidebars/logic_render_core.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark {

namespace {

template <class... Args>
std::string Format(const char* format, Args... args) {
    char line[160];
    std::snprintf(line, sizeof(line), format, args...);
    return line;
}

}  // namespace

void InterfaceDraw::DrawStats(int32_t x, int32_t y, int32_t width) {
    int32_t baseline = y + 15;
    for (const std::string& text : GetStatsLines()) {
        DrawDebugString(text, x + width, baseline);
        baseline += 15;
    }
}

std::vector<std::string> InterfaceDraw::GetStatsLines() {
    std::vector<std::string> lines;
    const auto line = [&lines](std::string text) { lines.push_back(std::move(text)); };
    line(Format("Fps:%0.1f", double(javapal::RadiZeved::GetFPS())));
    const ServerConnection* connection = m_client.GetGameSession().GetConnection();
    if (connection != nullptr && connection->GetConnectionState() == ServerConnection::CONNECTED) {
        const int64_t in = connection->GetBytesReceived(), out = connection->GetBytesSent();
        // The averages are of the bytes between two panels, so they follow the
        // traffic of the last frames rather than of the whole session.
        m_bytesInAverage.AddSample(in >= m_lastBytesIn ? in - m_lastBytesIn : 0);
        m_bytesOutAverage.AddSample(out >= m_lastBytesOut ? out - m_lastBytesOut : 0);
        m_lastBytesIn = in;
        m_lastBytesOut = out;
        line(Format("TCP I/O: %zu/%zu Avg: %zu/%zu", size_t(in), size_t(out), size_t(m_bytesInAverage.GetAverage()),
                    size_t(m_bytesOutAverage.GetAverage())));
    }
    line(Format("Logic:%6i Redraw:%6i Flip:%6i", int(m_client.GetLogicTimeAverage().GetAverage() / 1000),
                int(m_client.GetRedrawTimeAverage().GetAverage() / 1000),
                int(m_client.GetFrameComposer().GetFlipTime().GetAverage() / 1000)));
    line(Format("IF3:%i", int(m_interfaceDrawTime.GetAverage() / 1000)));
    line(Format("GDM:%i", int(m_gameViewDrawTime.GetAverage() / 1000)));
    line(Format("Model:%i (%i/%i/%i/%i)", int(m_modelDrawTime.GetAverage() / 1000), m_lastModels.software,
                m_lastModels.gpuToolkit, m_lastModels.heptar, m_lastModels.notDrawn));
    // The renderer the client's frames go through (the process's, unless a
    // toolkit was given its own); without a GPU toolkit, the process's.
    const dash3d::VYRRenderer* renderer = m_client.GetPixToolkit() != nullptr ? m_client.GetPixToolkit()->GetRenderer()
                                                                              : dash3d::VYRRenderer::GetInstancePtr();
    if (m_client.GetPixToolkit() != nullptr) {
        const QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore();
        line(Format("Renderables:%zu", size_t(core != nullptr ? core->GetLastNumVYRRenderables() : 0)));
        const auto average = [renderer](int64_t (dash3d::VYRRenderer::*figure)() const) {
            return renderer != nullptr ? int((renderer->*figure)() / 1000) : 0;
        };
        line(Format("VYR:%6i %6i %6i", average(&dash3d::VYRRenderer::GetAveragePreparationTime),
                    average(&dash3d::VYRRenderer::GetAveragePaintTime),
                    average(&dash3d::VYRRenderer::GetAverageRenderBarrierWait)));
        line(Format("Verts:%i", renderer != nullptr ? int(renderer->GetAverageVertexCount()) : 0));
    }
    const ClientInputHandler& input = m_client.GetInputHandler();
    const ClientInputHandler::Position press = input.GetPressPosition(0);
    line(Format("Pointer 0 Press:%i,%i", press.x, press.y));
    const ClientInputHandler::Position release = m_client.GetInputState().GetReleasePosition();
    line(Format("Pointer 0 Release:%i,%i", release.x, release.y));
    line(Format("Action Current:%i, Last:%i", input.GetCurrentAction(), input.GetPreviousAction()));
    if (const ClientPlayer* self = m_client.GetPlayerTable().GetLocalPlayer())
        line(Format("Loc:%d,%d (%d,%d)", self->m_x, self->m_z, self->m_x / 128, self->m_z / 128));
    line(Format("Mem:%zik", size_t(renderer != nullptr ? renderer->GetHeapSize() / 1024 : 0)));
    return lines;
}

}  // namespace tvk::quellmark
