#include "framework/graphicsapp/automation_link.h"

#include <atomic>

namespace tvk {

namespace {
std::atomic<AutomationLinkMaker> g_automationLinkMaker{nullptr};
}

void SetAutomationLinkMaker(AutomationLinkMaker maker) { g_automationLinkMaker.store(maker); }

AutomationLinkMaker GetAutomationLinkMaker() { return g_automationLinkMaker.load(); }

}  // namespace tvk
