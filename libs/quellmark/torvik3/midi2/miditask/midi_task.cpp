/*
 * Takes a song request from the pending queue onto a player, through loading, start and fades, and
 * off the active list again. The list tasks share one active list by reference, so a step sees
 * what the one before it left there, while the fades hold a single request. Execute returning true
 * means done, not successful: a failed task returns true as well, so HasError has to be asked
 * next.
 */
#include "quellmark/torvik3/midi2/miditask/midi_task.h"

#include <algorithm>
#include <cstdio>

namespace tvk::quellmark::midi2 {

namespace {
SongEndListener g_songEndListener = nullptr;

// Gives back one use of the player. If two requests share it, the count goes from 2 to 1 and it
// plays on; only the last one to leave stops it.
void ForgetPlayer(MidiRequest& request) {
    MidiPlayerMainThread& player = *request.m_player;
    player.m_useCount = std::max(0, player.m_useCount - 1);
    if (player.m_useCount == 0) ReleasePlayer(player);
}
}  // namespace

void SetSongEndListener(SongEndListener listener) { g_songEndListener = listener; }
void NotifySongEnd(int group) {
    if (g_songEndListener) g_songEndListener(group);
}

void ReleasePlayer(MidiPlayerMainThread& player) {
    player.QueueStopFile();
    player.QueueDropPatches();
    player.QueueSetGlobalVolume(0);
}

std::string MidiTask::GetErrorMessage() const {
    return "Error in task : " + m_name + ", Error message : " + m_errorMessage;
}

shared_ptr<MidiPlayerMainThread> AddRequestTask::GetFreeMidiPlayer() {
    shared_ptr<MidiPlayerMainThread> best;
    for (const auto& player : m_players) {
        if (!player) continue;
        // The fewest uses win and a tie keeps the earlier player: counts of 1, 0, 0 give the
        // second. A player still running a file at volume 0 can be taken despite a higher count.
        if (!best || player->m_useCount < best->m_useCount ||
            (player->GetGlobalVolume() == 0 && player->IsPlayingFile())) {
            best = player;
        }
    }
    if (!best) return best;
    ++best->m_useCount;
    // Stops the inaudible leftover song, so that its patches are gone before LoadSongTask looks at
    // the player.
    if (best->GetGlobalVolume() == 0 && best->IsPlayingFile()) ReleasePlayer(*best);
    return best;
}

bool AddRequestTask::Execute() {
    while (!m_pending.empty()) {
        MidiRequestPtr request = std::move(m_pending.front());
        m_pending.pop_front();
        // The active list holds four; a fifth request is not played.
        if (!request || m_active.size() >= 4) continue;
        request->m_player = GetFreeMidiPlayer();
        m_active.push_back(std::move(request));
    }
    return true;
}

bool LoadSongTask::LoadRequest(MidiRequest& request, ErrorCapture& error) {
    if (!request.m_archive || request.m_group < 0 || request.m_file < 0) return true;
    // The file and the wave cache stay in the request, so a retry after missing patches reuses
    // them; only the queue is made anew.
    if (!request.m_midiFile) request.m_midiFile = MidiFile::Load(*request.m_archive, request.m_group, request.m_file);
    if (!request.m_midiFile) return false;  // not downloaded yet
    if (!m_patches || !m_effects || !m_vorbis || !request.m_player) return true;
    if (!request.m_waveCache) request.m_waveCache = tvk::make_shared<sound::WaveCache>(*m_effects, *m_vorbis);
    auto queue = tvk::make_shared<MidiPlayerMainThread::WaveQueue>();
    if (!request.m_player->LoadAndQueuePatches(*request.m_midiFile, *m_patches, *request.m_waveCache, queue.get(),
                                               error)) {
        return false;
    }
    request.m_player->SpawnWaveLoadingTask(std::move(queue));
    return true;
}

bool LoadSongTask::Execute() {
    bool allLoaded = true;
    ErrorCapture error(true);
    for (const MidiRequestPtr& request : m_active) {
        if (!request) continue;
        const auto& player = request->m_player;
        if (player && player->m_useCount > 1 && player->HasPatchesLoaded()) {
            RaiseError("Attempted to load patches of already loading midiplayer!");
            return true;
        }
        if (request->m_loaded) continue;
        if (LoadRequest(*request, error)) {
            request->m_loaded = true;
        } else {
            allLoaded = false;  // asked again next step
        }
        if (error.IsRaised()) {
            RaiseError(error.Messages().empty() ? std::string() : error.Messages().front());
            return true;
        }
    }
    return allLoaded;
}

bool StartSongTask::Execute() {
    ErrorCapture error(true);
    for (const MidiRequestPtr& request : m_active) {
        // During a song change the old song is still in the list; m_started keeps it from being
        // restarted.
        if (!request || request->m_started || !request->m_player) continue;
        request->m_player->QueueDropWaveIds();
        if (request->m_midiFile) request->m_player->QueuePlayFile(*request->m_midiFile, request->m_loop, error);
        request->m_player->QueueSetGlobalVolume(0);  // the fade-in raises it
        request->m_midiFile.reset();
        request->m_waveCache.reset();
        request->m_archive = nullptr;
        request->m_started = true;
        if (error.IsRaised()) break;
    }
    if (error.IsRaised()) {
        RaiseError(error.Messages().empty() ? std::string() : error.Messages().front());
    } else {
        m_switchedSong = true;
    }
    return true;
}

bool SwapSongTask::Execute() {
    if (m_active.size() >= 2 && m_active[0] && m_active[1] && m_active[0]->m_player && m_active[1]->m_player &&
        m_active[0]->m_player->IsPlayingFile() && m_active[1]->m_player->IsPlayingFile()) {
        std::swap(m_active[0], m_active[1]);
    }
    return true;
}

bool ClearRequestTask::Execute() {
    for (const MidiRequestPtr& request : m_toClear) {
        auto it = std::find(m_active.begin(), m_active.end(), request);
        if (it == m_active.end() || !request) continue;
        if (request->m_player) ForgetPlayer(*request);
        // The listener must not add or remove active requests, as `it` is still needed for the
        // erase below.
        NotifySongEnd(request->m_group);
        m_active.erase(it);
    }
    return true;
}

bool ConcurrentMidiTask::Execute() {
    // Completion tasks appended here also run in this step.
    for (size_t i = 0; i < m_tasks.size();) {
        // Holds its own reference, because push_back may move the storage and erase drops the
        // entry.
        const MidiTaskPtr task = m_tasks[i];
        if (!task) {
            m_tasks.erase(m_tasks.begin() + long(i));
            continue;
        }
        if (!task->Execute()) {
            ++i;
            continue;
        }
        if (task->HasError()) {
            RaiseError(task->GetErrorMessage());
            m_tasks.clear();
            return true;
        }
        if (task->GetCompletionTask()) m_tasks.push_back(task->GetCompletionTask());
        m_switchedSong = task->SwitchedSong();
        m_tasks.erase(m_tasks.begin() + long(i));
    }
    return m_tasks.empty();
}

bool DelayFadeTask::Execute() {
    // Tested before the counter moves: a delay of 100 gives false 100 times and true on the 101st
    // call, a delay of 0 true at once.
    const bool done = m_counter >= m_delay;
    if (m_counter < m_delay) ++m_counter;
    return done;
}

namespace {
// A volume of 256 over 100 steps moves 2.56 a step; a duration of 0 covers it all in one step
// instead of dividing by zero.
float FadeStep(const MidiRequest& request, int duration) {
    return duration == 0 ? float(request.m_volume) : float(request.m_volume) / float(duration);
}
}  // namespace

// The step that reaches the target still returns false, and the next call ends the fade. Target
// and step size are read anew each time, so a volume changed during the fade counts from the next
// step.
bool FadeInTask::Execute() {
    if (!m_request || !m_request->m_player) return true;
    MidiRequest& r = *m_request;
    r.m_fading = true;
    if (r.m_currentVolume < float(r.m_volume) && r.m_player->IsPlayingFile()) {
        r.m_currentVolume = std::min(float(r.m_volume), r.m_currentVolume + FadeStep(r, m_duration));
        r.m_player->QueueSetGlobalVolume(int(r.m_currentVolume));
        return false;
    }
    r.m_fading = false;
    return true;
}

// Goes down from the current volume in steps taken from the full one: at 128 of 256, a duration of
// 100 needs about 50 steps. The player runs on at volume 0 until the request is cleared.
bool FadeOutTask::Execute() {
    if (!m_request || !m_request->m_player) return true;
    MidiRequest& r = *m_request;
    r.m_fading = true;
    if (r.m_currentVolume > 0 && r.m_player->IsPlayingFile()) {
        r.m_currentVolume = std::max(0.0f, r.m_currentVolume - FadeStep(r, m_duration));
        r.m_player->QueueSetGlobalVolume(int(r.m_currentVolume));
        return false;
    }
    r.m_fading = false;
    return true;
}

}  // namespace tvk::quellmark::midi2
