/*
 * Answers option lookups by scanning the command line in steps of two.
 */
#include "framework/system_init_params.h"

namespace tvk {

std::string SystemInitParams::GetParameter(const char* name) const {
    const size_t argc = args.GetArgc();
    // Comparing k + 1 with argc avoids the unsigned wrap of argc - 1 when argc is 0.
    for (size_t k = 1; k + 1 < argc; k += 2) {
        if (args.GetArgv(k) == name) {
            return args.GetArgv(k + 1);
        }
    }
    return std::string();
}

}  // namespace tvk
