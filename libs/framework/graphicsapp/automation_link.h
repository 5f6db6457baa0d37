#pragma once
// The automation link as the graphics frame drives it: a connection to a
// test-automation server, serviced once per pass. The frame sits below the
// test framework that implements it; a program that wants the link installs
// its maker before it builds its application (testframework::InstallOrreryLink).
#include <cstdint>
#include <memory>
#include <string>

#include "tvl/fixed_function.h"

namespace tvk {

class AutomationLink {
public:
    using ShutdownFunction = fixedfunction::function<void(), 64>;

    virtual ~AutomationLink() = default;
    // Connects to address:port (blocking); flags are the link's own.
    virtual bool Init(const std::string& address, const std::string& port, uint8_t flags) = 0;
    // What to run when the server asks the application to stop.
    virtual void SetDoShutdown(const ShutdownFunction& doShutdown) = 0;
    virtual void SetApplicationIsReady() = 0;
    // The per-pass service.
    virtual void MainLogic() = 0;
};

using AutomationLinkMaker = std::unique_ptr<AutomationLink> (*)();

// Null (the default): applications have no automation link.
void SetAutomationLinkMaker(AutomationLinkMaker maker);
AutomationLinkMaker GetAutomationLinkMaker();

}  // namespace tvk
