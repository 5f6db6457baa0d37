// Linked into every libFuzzer target: a failed assertion ends in a debugger
// trap, which libFuzzer does not catch, so the run would die without saving
// the input that failed. Turned into an abort, it is caught and saved as a
// crash file like any other finding.
#include <csignal>
#include <cstdlib>

namespace {

[[maybe_unused]] const bool g_trapAsAbort = [] {
    std::signal(SIGTRAP, [](int) { std::abort(); });
    return true;
}();

}  // namespace
