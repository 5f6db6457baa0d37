/*
 * Runs the registered pause and resume callbacks, and provides the bounded wait that lets releases
 * on other threads finish.
 */
#include "graphics/graphicutils/batch_destroy.h"

namespace tvk::graphicutils {

void BatchDestroyManager::Pause() {
    for (const Callback& callback : m_pause) callback();
}

void BatchDestroyManager::Resume() {
    for (const Callback& callback : m_resume) callback();
}

bool WaitForBatchDestroys(const std::atomic<int>& remaining, unsigned waits) {
    for (unsigned i = 0; i < waits; ++i) {
        if (remaining.load() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Looks once more, since the count may have reached zero during the last sleep; with zero
    // waits this is the sole look.
    const int left = remaining.load();
    if (left == 0) return true;
    LOG_ERROR("BatchDestroy took too long, %d entries remaining", left);
    TVK_ASSERT_MSG(false, "BatchDestroy took too long, %d entries remaining", left);
    return false;
}

}  // namespace tvk::graphicutils
