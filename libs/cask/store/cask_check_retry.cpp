/*
 * Holds the pauses that newly made retry records copy, behind a mutex; a record made earlier keeps
 * those it was built with.
 */
#include "cask/store/cask_check_retry.h"

#include <mutex>

namespace tvk {
namespace {

std::mutex g_pausesMutex;
CaskCheckRetry::Pauses g_pauses;  // guarded by g_pausesMutex

}  // namespace

CaskCheckRetry::Pauses CaskCheckRetry::CurrentPauses() {
    std::lock_guard<std::mutex> lock(g_pausesMutex);
    return g_pauses;
}

void CaskCheckRetry::SetPausesForTesting(const Pauses& pauses) {
    std::lock_guard<std::mutex> lock(g_pausesMutex);
    g_pauses = pauses;
}

}  // namespace tvk
