// The test family: the in-client self-tests and the renderer experiments;
// every command set has the self-tests, the experiments run for staff only.
#include <strings.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "logger/logger.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/debug/heptar_debug_display.h"
#include "quellclient/highlighting/highlight_manager_self_test.h"
#include "quellclient/minimenu/op_group_self_test.h"
#include "quellmark/quellrendercore/logic_thread_heptar.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace tvk::quellmark {

void ConsoleCommands::RegisterTestCommands() {
    QuellClientConsole* console = &m_console;
    Client* client = &m_client;
    // A failed check is reported as an assertion and ends the run early.
    RegisterCommand("test_highlights", "", "", [console]() {
        if (highlight::HighlightManagerTest::RunTests())
            console->AddMessage(console::LINETYPE_TAGGED, "Tests completed.");
    });
    RegisterCommand("test_opgroups", "", "", [console]() {
        if (OpGroupTest::RunTests()) console->AddMessage(console::LINETYPE_TAGGED, "Tests completed.");
    });
    // The renderer experiments change what every player's scene is built
    // with: for staff only, and listed only in a staff set.
    if (!IsAdmin(m_client)) return;
    RegisterCommand("userenderer", "", "", Privileged([client](const console::CommandArgs& args) {
                        const bool heptar =
                            !args.empty() && args[0].size() == 3 && strncasecmp(args[0].data(), "mw7", 3) == 0;
                        client->SetUsingHeptar(heptar, true);
                    }));
    RegisterCommand("debugvis", "", "", Privileged([](const console::CommandArgs& args) {
                        if (args.empty() || args[0].size() != 5 || strncasecmp(args[0].data(), "zbias", 5) != 0) return;
                        ::tvk::graphics::EffectList& effects =
                            QuellRenderCore_LogicThread_Heptar::Instance().GetEffectListMutable();
                        const ::tvk::graphics::EffectType bias = ::tvk::graphics::DEBUG_VERTEX_DEPTH_BIAS;
                        effects.Set(bias, !effects.Contains(bias));
                    }));
    RegisterCommand("tweak_mw7", "", "", Privileged([]() {
                        LOG_INFO("Version-7 settings window shown");
                        DebugDisplay<HeptarDebugDisplay>::SetVisible(true);
                    }));
    RegisterCommand("toggleblobshadows_mw7", "", "", Privileged([client]() {
                        ClientBuild::SetApplyBlobShadows(!ClientBuild::m_applyBlobShadows);
                        client->GetBuildArea().RebuildMap();
                    }));
}

}  // namespace tvk::quellmark
