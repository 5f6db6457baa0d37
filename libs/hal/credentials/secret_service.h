#pragma once
// The desktop's secret service (libsecret over the session bus), the
// credential store's first choice. Entries are passwords of one schema keyed
// by service and account.
//
// A service that is slow or never answers (a keyring that hangs, or waits
// on an unlock prompt nobody sees) must hold no caller: each call is given
// up after CALL_LIMIT_MS, and then says SILENT.
#include <string>

namespace tvk::secretservice {

constexpr int CALL_LIMIT_MS = 1000;

enum class Outcome {
    DONE,    // stored, found or removed
    NONE,    // no such entry (lookup, removal)
    FAILED,  // the service answered with an error, or none can be reached
    SILENT,  // no answer within CALL_LIMIT_MS
};

// A session bus was announced to the process (not only the runtime folder's
// it was given, sessionbus::KeepFromBeingLaunched).
bool IsSessionBusAvailable();
// Whether the announced bus has a secret service: one that holds its name,
// or one the bus starts when asked. Asked of the bus itself, without
// libsecret, each question bounded by CALL_LIMIT_MS; false without a bus.
bool IsOnTheBus();

Outcome Store(const std::string& service, const std::string& account, const std::string& secret);
// secret empty unless DONE.
Outcome Lookup(const std::string& service, const std::string& account, std::string& secret);
Outcome Remove(const std::string& service, const std::string& account);

}  // namespace tvk::secretservice
