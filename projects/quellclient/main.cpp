// The client program: the process entry with the client's application object.
#include "hal/system/callstack/callstack.h"
#include "quellclient/process_entry.h"
#include "quellclient/quell_client.h"
#include "testframework/orrery/orrery_connection.h"

int main(int argc, char** argv) {
    // First thing: stack listings print the entry point module-relative.
    tvk::callstack::g_mainPtr = reinterpret_cast<void*>(&main);
    // The graphics frame carries the test framework's automation link.
    tvk::testframework::InstallOrreryLink();
    tvk::quellclient::RunProcess(
        argc, argv, [] { return static_cast<tvk::BaseApp*>(new tvk::QuellClient()); }, &tvk::QuellClient::CheckCommandLine);
}
