#pragma once
// Client-script tests inside a real client object: its own script host runs
// scripts in the fixture encoder's text form, with device options and a
// pixel toolkit installed.
#include <memory>
#include <string>

#include "client_home.h"
#include "quellclient/client/client.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::test {

// The line (instructions split at "; ") as a new script of the archive,
// run as a hook through the installed host; the stacks come back emptied.
inline ScriptRun RunLine(ScriptArchive& archive, int32_t& next, const std::string& code) {
    return RunLineAs(archive, next++, ScriptFromLine(code));
}

// A client of its own whose script host the interpreter uses, with device
// options and a pixel toolkit; scripts run through the client's host.
class ClientScripts {
public:
    ClientScripts() {
        m_app = std::make_unique<QuellClient>();
        // The options' handlers ask the render core from the logic thread.
        static_cast<QuellRenderCore_LogicThread_Common&>(m_app->GetRenderCore()).SetThreadID();
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        client().SetPixToolkit(&m_toolkit);
        ClientScript::ResetCache();
        g_SRStatics.SetEngine(&g_interpreterEngine);
    }
    ~ClientScripts() {
        g_SRStatics.SetEngine(nullptr);
        ClientScript::SetArchive(nullptr);
        ClientScript::ResetCache();
        client().SetPixToolkit(static_cast<graphics::VYRPixToolkit*>(nullptr));
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }
    option::DeviceOptions& device() { return *client().GetComputerSettings().GetDeviceOptions(); }
    ScriptRun RunScript(const std::string& code) { return RunLine(m_archive, m_next, code); }
    static std::string Str(const std::string& s) { return "push_constant_string \"" + s + "\""; }

    tvk::test::ClientHome m_home;
    dash3d::VYRRenderer m_renderer;
    graphics::VYRPixToolkit m_toolkit {1, 1, 0, 0, &m_renderer};
    ScriptArchive m_archive;
    std::unique_ptr<QuellClient> m_app;
    int32_t m_next = 1;
};

}  // namespace tvk::quellmark::test
