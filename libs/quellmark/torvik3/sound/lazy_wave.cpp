/*
 * Puts off decoding a sound until its wave is first asked for. Copies of a handle share one
 * LazyWaveImpl; Get and TryGet lock its mutex and call ResolveWave, which decodes on the first
 * call, drops the packed sound and returns the stored wave afterwards.
 */
#include "quellmark/torvik3/sound/lazy_wave.h"

#include <atomic>
#include <vector>

#include "core/assert.h"

namespace tvk::quellmark::sound {

namespace {
// Atomic because a decoding thread may read it while a test sets it.
std::atomic<void (*)()> g_decodeHookForTesting {nullptr};
}  // namespace

void LazyWave::SetDecodeHookForTesting(void (*hook)()) { g_decodeHookForTesting = hook; }

LazyWave::LazyWaveImpl::LazyWaveImpl(shared_ptr<TvkVorbis> vorbis, shared_ptr<Wave> wave)
    : m_vorbis(std::move(vorbis)), m_wave(std::move(wave)) {
    TVK_ASSERT_MSG((m_vorbis != nullptr) != (m_wave != nullptr), "Either wave or vorbis exclusively must not be null.");
}

shared_ptr<Wave> LazyWave::LazyWaveImpl::ResolveWave() {
    if (!m_wave) {
        if (void (*hook)() = g_decodeHookForTesting.load()) hook();
        std::vector<int> noBudget;
        m_wave = m_vorbis->ToWaveMultistep(noBudget);
        m_vorbis = {};
    }
    return m_wave;
}

LazyWave::LazyWave(shared_ptr<Wave> wave) {
    if (wave) m_impl = tvk::make_shared<LazyWaveImpl>(shared_ptr<TvkVorbis>(), std::move(wave));
}

LazyWave::LazyWave(shared_ptr<TvkVorbis> vorbis) {
    if (vorbis) m_impl = tvk::make_shared<LazyWaveImpl>(std::move(vorbis), shared_ptr<Wave>());
}

shared_ptr<Wave> LazyWave::Get() const {
    if (!m_impl) return {};
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    return m_impl->ResolveWave();
}

// An empty result can mean an empty handle or a busy lock; Empty tells them apart. When the lock
// is free, this call does the decode itself and takes as long as that needs.
shared_ptr<Wave> LazyWave::TryGet() const {
    if (!m_impl) return {};
    std::unique_lock<std::mutex> lock(m_impl->m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) return {};
    return m_impl->ResolveWave();
}

}  // namespace tvk::quellmark::sound
