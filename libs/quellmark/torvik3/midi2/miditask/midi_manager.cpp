/*
 * Runs the music as a queue of small tasks on the sound main thread. Play, Stop and SwapSongs
 * build the queue, and each call of Service executes the task at its front until that task reports
 * it is done. A completion task then takes the finished one's place, which is how chains such as
 * delay, fade out and clear stay in order. The methods share the active requests, whose front is
 * treated as the current song, and a separate list of previous requests from which music can be
 * restarted. Init has to supply the archives and players before Play builds tasks on them.
 */
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"

#include <algorithm>

#include "logger/logger.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::midi2 {

// The archives are borrowed: Shutdown only forgets the pointers.
torvik3::Cask* MidiManager::m_pPatches = nullptr;
torvik3::Cask* MidiManager::m_pVorbis = nullptr;
torvik3::Cask* MidiManager::m_pTvkFX = nullptr;
MidiPlayers MidiManager::m_midiPlayers;
MidiRequestList MidiManager::m_activeRequests;
// Requests of the latest Play that AddRequestTask is given to work on, at most MAX_REQUESTS.
std::deque<MidiRequestPtr> MidiManager::m_pendingRequests;
std::vector<MidiTaskPtr> MidiManager::m_taskList;
// The songs PlayPreviousSongs restarts. A jingle leaves this list alone, so the music it
// interrupted can come back.
MidiRequestList MidiManager::m_previousRequests;
// The fade settings outlive the call that set them, because PlayPreviousSongs reuses them.
int MidiManager::m_fadeOutDelay = 0;
int MidiManager::m_fadeOutDuration = 0;
int MidiManager::m_fadeInDelay = 0;
int MidiManager::m_fadeInDuration = 0;

namespace {
constexpr size_t MAX_REQUESTS = 4;
}

void MidiManager::Init(torvik3::Cask* patches, torvik3::Cask* vorbis, torvik3::Cask* tvkfx, MidiPlayers players) {
    ASSERT_SOUND_MAIN_THREAD();
    m_pPatches = patches;
    m_pVorbis = vorbis;
    m_pTvkFX = tvkfx;
    m_midiPlayers = std::move(players);
}

bool MidiManager::IsInitialised() {
    // Looks at the player slots alone, not at the archives. Shutdown empties the slots, so this
    // turns false again.
    return std::all_of(m_midiPlayers.begin(), m_midiPlayers.end(), [](const auto& p) { return bool(p); });
}

void MidiManager::Shutdown() {
    // Tasks go first, as they were built on the requests and players that are dropped next. Song
    // ends are not notified here, unlike in ClearRequestsImmediate.
    m_taskList.clear();
    m_pendingRequests.clear();
    m_activeRequests.clear();
    m_previousRequests.clear();
    for (auto& player : m_midiPlayers) player.reset();
    m_pPatches = m_pVorbis = m_pTvkFX = nullptr;
    SetFadeParameters(0, 0, 0, 0);
}

void MidiManager::SetFadeParameters(int fadeOutDelay, int fadeOutDuration, int fadeInDelay, int fadeInDuration) {
    m_fadeOutDelay = fadeOutDelay;
    m_fadeOutDuration = fadeOutDuration;
    m_fadeInDelay = fadeInDelay;
    m_fadeInDuration = fadeInDuration;
}

void MidiManager::ClearRequestsImmediate() {
    for (const MidiRequestPtr& request : m_activeRequests) {
        if (!request) continue;
        if (request->m_player) {
            // Forced to zero instead of counted down, because all active requests go at once and
            // none will use the player afterwards.
            request->m_player->m_useCount = 0;
            ReleasePlayer(*request->m_player);
        }
        NotifySongEnd(request->m_group);
    }
    m_activeRequests.clear();
}

void MidiManager::ValidateActiveRequests(bool jingle) {
    // A jingle does not crossfade: whatever is active is cut at once.
    if (jingle) {
        ClearRequestsImmediate();
        return;
    }
    for (auto it = m_activeRequests.begin(); it != m_activeRequests.end();) {
        MidiRequest* request = it->get();
        // A request gets one Play of grace in which to fade out. If A is active, playing B marks A
        // and keeps it; playing C before A's fade has finished drops A. Empty entries are erased
        // too.
        if (request && !request->m_validated) {
            request->m_validated = true;
            ++it;
            continue;
        }
        // It survived an earlier Play already: its fade-out was abandoned.
        if (request && request->m_player) {
            // Counted down by one rather than zeroed, since another active request may share the
            // player.
            request->m_player->m_useCount = std::max(0, request->m_player->m_useCount - 1);
            ReleasePlayer(*request->m_player);
        }
        it = m_activeRequests.erase(it);
    }
}

void MidiManager::EnqueueRequests(const MidiRequestList& requests, bool jingle) {
    if (!jingle) m_previousRequests.clear();
    for (const MidiRequestPtr& request : requests) {
        // A group or file of -1 marks a request without a song, which takes up no place in either
        // list.
        if (!request || request->m_group == -1 || request->m_file == -1) continue;
        if (!jingle && m_previousRequests.size() < MAX_REQUESTS) m_previousRequests.push_back(request);
        if (m_pendingRequests.size() < MAX_REQUESTS) m_pendingRequests.push_back(request);
    }
}

void MidiManager::Play(const MidiRequestList& requests, int fadeOutDelay, int fadeOutDuration, int fadeInDelay,
                       int fadeInDuration, bool jingle) {
    ASSERT_SOUND_MAIN_THREAD();
    if (requests.empty()) return;
    if (requests.size() > MAX_REQUESTS)
        LOG_WARN("music: %zu songs asked at once, playing the first %zu", requests.size(), MAX_REQUESTS);
    // Queued work of an earlier Play is dropped before the active requests are checked, so an
    // unfinished fade or load does not carry on beside the new one.
    m_pendingRequests.clear();
    m_taskList.clear();
    ValidateActiveRequests(jingle);
    EnqueueRequests(requests, jingle);
    if (m_pendingRequests.empty()) return;
    SetFadeParameters(fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
    m_taskList.push_back(tvk::make_shared<AddRequestTask>(nullptr, m_activeRequests, m_pendingRequests, m_midiPlayers));
    m_taskList.push_back(tvk::make_shared<LoadSongTask>(nullptr, m_activeRequests, m_pPatches, m_pTvkFX, m_pVorbis));
    // FadeInTask is the completion task of StartSongTask, so the fade begins after the song has
    // started.
    const MidiTaskPtr start = tvk::make_shared<StartSongTask>(
        tvk::make_shared<FadeInTask>(nullptr, m_pendingRequests.front(), m_fadeInDuration), m_activeRequests);
    // Tested before AddRequestTask has run, so it tells whether an older song is still there to
    // fade out. A jingle takes this branch every time, its check having emptied the list.
    if (m_activeRequests.empty()) {
        m_taskList.push_back(tvk::make_shared<DelayFadeTask>(nullptr, m_fadeInDelay));
        m_taskList.push_back(tvk::make_shared<ConcurrentMidiTask>(nullptr, std::vector<MidiTaskPtr>{start}));
        return;
    }
    const MidiTaskPtr fadeIn = tvk::make_shared<DelayFadeTask>(
        tvk::make_shared<ConcurrentMidiTask>(nullptr, std::vector<MidiTaskPtr>{start}), m_fadeInDelay);
    // The old song waits, fades and is then cleared, while the chain above brings in the new one
    // at the same time. The two delays set the overlap: with a fade-out delay of 0, a fade-out of
    // 60 and a fade-in delay of 60, the new song starts as the old one falls silent.
    const MidiTaskPtr fadeOut = tvk::make_shared<DelayFadeTask>(
        tvk::make_shared<FadeOutTask>(tvk::make_shared<ClearRequestTask>(nullptr, m_activeRequests, m_activeRequests),
                                 m_activeRequests.front(), m_fadeOutDuration),
        m_fadeOutDelay);
    m_taskList.push_back(tvk::make_shared<ConcurrentMidiTask>(nullptr, std::vector<MidiTaskPtr>{fadeIn, fadeOut}));
}

void MidiManager::Stop(int fadeOutDelay, int fadeOutDuration) {
    ASSERT_SOUND_MAIN_THREAD();
    SetFadeParameters(fadeOutDelay, fadeOutDuration, 0, 0);
    // After a deliberate stop there is nothing left to resume.
    m_previousRequests.clear();
    m_taskList.clear();
    // Both values must be 0 for a hard cut; a delay of 0 with a duration of 50 still goes through
    // the fade.
    if (m_activeRequests.empty() || (fadeOutDelay == 0 && fadeOutDuration == 0)) {
        ClearRequestsImmediate();
        return;
    }
    m_taskList.push_back(tvk::make_shared<DelayFadeTask>(nullptr, m_fadeOutDelay));
    m_taskList.push_back(tvk::make_shared<FadeOutTask>(nullptr, m_activeRequests.front(), m_fadeOutDuration));
    m_taskList.push_back(tvk::make_shared<ClearRequestTask>(nullptr, m_activeRequests, m_activeRequests));
}

void MidiManager::SwapSongs(int fadeOutDelay, int fadeOutDuration, int fadeInDelay, int fadeInDuration) {
    ASSERT_SOUND_MAIN_THREAD();
    if (m_activeRequests.size() < 2) return;
    const MidiRequestPtr& first = m_activeRequests[0];
    const MidiRequestPtr& second = m_activeRequests[1];
    // Both songs must already be playing. Otherwise nothing changes, not even the stored fade
    // settings.
    if (!first || !second || !first->m_player || !second->m_player || !first->m_player->IsPlayingFile() ||
        !second->m_player->IsPlayingFile()) {
        return;
    }
    SetFadeParameters(fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
    // Appended behind work already queued, where Play and Stop clear the queue. The fades below
    // name the two requests by their places before the swap, so the second comes in and the first
    // goes out.
    m_taskList.push_back(tvk::make_shared<SwapSongTask>(nullptr, m_activeRequests));
    const MidiTaskPtr in =
        tvk::make_shared<DelayFadeTask>(tvk::make_shared<FadeInTask>(nullptr, second, m_fadeInDuration), m_fadeInDelay);
    const MidiTaskPtr out =
        tvk::make_shared<DelayFadeTask>(tvk::make_shared<FadeOutTask>(nullptr, first, m_fadeOutDuration), m_fadeOutDelay);
    m_taskList.push_back(tvk::make_shared<ConcurrentMidiTask>(nullptr, std::vector<MidiTaskPtr>{in, out}));
    // Keeps the remembered order in step, as HasPreviousSong looks at the front entry.
    if (m_previousRequests.size() == 2) std::swap(m_previousRequests[0], m_previousRequests[1]);
}

void MidiManager::SetVolume(int volume) {
    ASSERT_SOUND_MAIN_THREAD();
    for (const MidiRequestPtr& request : m_activeRequests)
        if (request) request->m_volume = volume;
    if (m_activeRequests.empty() || !m_activeRequests.front()) return;
    MidiRequest& current = *m_activeRequests.front();
    // A song that is fading gets only its stored volume changed, so that a direct command does not
    // cut across the fade.
    if (current.m_player && current.m_player->IsPlayingFile() && !current.m_fading) {
        current.m_player->QueueSetGlobalVolume(volume);
        current.m_currentVolume = float(volume);
    }
}

bool MidiManager::IsPlaying() {
    // Counts queued work as playing, so this is true during loading and delays before a song is
    // heard.
    if (!m_taskList.empty()) return true;
    if (m_activeRequests.empty() || !m_activeRequests.front()) return false;
    const auto& player = m_activeRequests.front()->m_player;
    return player && player->IsPlayingFile();
}

bool MidiManager::Service() {
    ASSERT_SOUND_MAIN_THREAD();
    if (m_taskList.empty()) return false;
    // This reference keeps the task alive while the queue is changed below.
    const MidiTaskPtr task = m_taskList.front();
    if (!task) {
        m_taskList.erase(m_taskList.begin());
        return false;
    }
    // An unfinished task stays at the front and runs again at the next call. Errors are looked at
    // only after Execute returns true.
    if (!task->Execute()) return task->SwitchedSong();
    if (task->HasError()) {
        LOG_ERROR("Error in service: %s", task->GetErrorMessage().c_str());
        // The tasks behind a failed one build on its result, so the whole queue and the active
        // songs are dropped.
        m_taskList.clear();
        ClearRequestsImmediate();
        return false;
    }
    // Inserted second and moved to the front by the erase below: a delay carrying a fade, followed
    // by X, becomes the fade followed by X.
    if (task->GetCompletionTask()) m_taskList.insert(m_taskList.begin() + 1, task->GetCompletionTask());
    const bool switched = task->SwitchedSong();
    m_taskList.erase(m_taskList.begin());
    return switched;
}

bool MidiManager::HasPreviousSong(int song) {
    return !m_previousRequests.empty() && m_previousRequests.front() && m_previousRequests.front()->m_group == song;
}

void MidiManager::SetPreviousRequests(const MidiRequestList& requests, int fadeOutDelay, int fadeOutDuration,
                                      int fadeInDelay, int fadeInDuration) {
    // Starts nothing; the songs wait for PlayPreviousSongs. Entries beyond the limit are left out.
    m_previousRequests.assign(requests.begin(), requests.begin() + long(std::min(requests.size(), MAX_REQUESTS)));
    SetFadeParameters(fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
}

void MidiManager::PlayPreviousSongs(torvik3::Cask* archive, int volume) {
    if (m_previousRequests.empty()) return;
    // A copy is needed because Play clears m_previousRequests before it reads the requests, then
    // fills it again from this list.
    const MidiRequestList previous = m_previousRequests;
    for (const MidiRequestPtr& request : previous) {
        if (!request) continue;
        // The requests have been through a Play before. A leftover validated flag would make the
        // next Play drop the song instead of fading it out, and a current volume of 0 makes it
        // start from silence.
        request->m_loaded = request->m_started = request->m_fading = request->m_validated = false;
        request->m_archive = archive;
        request->m_volume = volume;
        request->m_currentVolume = 0;
    }
    Play(previous, m_fadeOutDelay, m_fadeOutDuration, m_fadeInDelay, m_fadeInDuration, false);
}

}  // namespace tvk::quellmark::midi2
