// The start-up command line from a launcher or a deep link: split into
// arguments, read as name/value options, and the rental server's URL decoded
// into an address and two ports.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/args.h"
#include "framework/graphicsapp/connection_settings.h"
#include "framework/system_init_params.h"
#include "fuzz_input.h"

namespace {

bool AllDigits(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

void CheckRental(const std::string& url) {
    tvk::ConnectionSettings settings;
    const tvk::ConnectionSettings before = settings;
    if (tvk::DecodeRentalURL(settings, url)) {
        FUZZ_CHECK(settings.serverAddress.find(tvk::RENTAL_HOST_MARKER) == 0);
        FUZZ_CHECK(settings.serverPort.compare(0, 2, "40") == 0 && AllDigits(settings.serverPort));
        FUZZ_CHECK(settings.httpPort.compare(0, 1, "7") == 0 && AllDigits(settings.httpPort));
    } else {
        FUZZ_CHECK(settings.serverAddress == before.serverAddress && settings.serverPort == before.serverPort &&
                   settings.httpPort == before.httpPort);
    }
}

}  // namespace

TVK_FUZZ_TARGET(rental_and_args) {
    // The command line is text: it ends at the first zero.
    std::string line(reinterpret_cast<const char*>(data), size);
    line.resize(std::strlen(line.c_str()));

    tvk::SystemInitParams params;
    params.args = tvk::Args("quellclient", line.c_str());
    FUZZ_CHECK(params.args.GetArgc() >= 1);
    for (const char* name : {"-rental", "-server", "-port", "-httpport", "-pack", "-clienttoken", "-toolserver",
                             "-toolport", "-automate_ip", "-automate_port", "-maxframes"}) {
        const std::string value = params.GetParameter(name);
        if (std::string(name) == "-rental" && !value.empty()) CheckRental(value);
    }
    // The argv form for command-line libraries holds every argument.
    tvk::GoogleArgs argv(params.args);
    FUZZ_CHECK(argv.argc == static_cast<int>(params.args.GetArgc()));
    FUZZ_CHECK(argv.argv[argv.argc] == nullptr);
    for (int i = 0; i < argv.argc; ++i) {
        const std::string& arg = params.args.GetArgv(static_cast<size_t>(i));
        if (arg.empty()) {
            FUZZ_CHECK(argv.argv[i] == nullptr);
        } else {
            FUZZ_CHECK(arg == argv.argv[i]);
        }
    }
    CheckRental(line);
    return 0;
}
