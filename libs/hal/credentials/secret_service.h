#pragma once
// The desktop's secret service (libsecret over the session bus), the
// credential store's first choice. Entries are passwords of one schema keyed
// by service and account.
#include <string>

namespace tvk::secretservice {

// A session bus is announced in the environment.
bool IsSessionBusAvailable();
// Each false when the service cannot be reached or refuses; Lookup also
// when there is no entry.
bool Store(const std::string& service, const std::string& account, const std::string& secret);
bool Lookup(const std::string& service, const std::string& account, std::string& secret);
bool Remove(const std::string& service, const std::string& account);

}  // namespace tvk::secretservice
