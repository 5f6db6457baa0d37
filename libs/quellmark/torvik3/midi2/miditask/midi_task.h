#pragma once
// The steps of the music manager's programs. Each Service call runs the
// front task once; a task that is done hands over to its completion task,
// so delays and fades are counted in service calls (20 ms logic ticks).
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "quellmark/torvik3/midi2/miditask/midi_request.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

using MidiRequestPtr = shared_ptr<MidiRequest>;
using MidiRequestList = std::vector<MidiRequestPtr>;
using MidiPlayers = std::array<shared_ptr<MidiPlayerMainThread>, 3>;

class MidiTask {
public:
    MidiTask(shared_ptr<MidiTask> completion, const char* name) : m_completionTask(std::move(completion)), m_name(name) {}
    virtual ~MidiTask() = default;
    // True when the task is done.
    virtual bool Execute() = 0;
    virtual bool SwitchedSong() const { return m_switchedSong; }

    void RaiseError(const std::string& message) {
        m_hasError = true;
        m_errorMessage = message;
    }
    bool HasError() const { return m_hasError; }
    const shared_ptr<MidiTask>& GetCompletionTask() const { return m_completionTask; }
    std::string GetErrorMessage() const;
    const std::string& GetName() const { return m_name; }

protected:
    shared_ptr<MidiTask> m_completionTask;
    std::string m_errorMessage;
    std::string m_name;
    bool m_hasError = false;
    bool m_switchedSong = false;
};

using MidiTaskPtr = shared_ptr<MidiTask>;

// Stops and silences a player so another request can take it.
void ReleasePlayer(MidiPlayerMainThread& player);

// The client learns of every song that ends through the listener it installs
// (it tells the server); none is installed by default.
using SongEndListener = void (*)(int group);
void SetSongEndListener(SongEndListener listener);
void NotifySongEnd(int group);

class AddRequestTask : public MidiTask {
public:
    AddRequestTask(MidiTaskPtr completion, MidiRequestList& active, std::deque<MidiRequestPtr>& pending,
                   MidiPlayers& players)
        : MidiTask(std::move(completion), "AddRequestTask"), m_active(active), m_pending(pending), m_players(players) {}
    bool Execute() override;

private:
    shared_ptr<MidiPlayerMainThread> GetFreeMidiPlayer();
    MidiRequestList& m_active;
    std::deque<MidiRequestPtr>& m_pending;
    MidiPlayers& m_players;
};

class LoadSongTask : public MidiTask {
public:
    // patches: the instrument archive, effects and vorbis the archives of
    // the patch waves; without all three songs load bare.
    LoadSongTask(MidiTaskPtr completion, MidiRequestList& active, torvik3::Cask* patches, torvik3::Cask* effects,
                 torvik3::Cask* vorbis)
        : MidiTask(std::move(completion), "LoadSongTask"),
          m_active(active),
          m_patches(patches),
          m_effects(effects),
          m_vorbis(vorbis) {}
    bool Execute() override;

private:
    bool LoadRequest(MidiRequest& request, ErrorCapture& error);
    MidiRequestList& m_active;
    torvik3::Cask* m_patches;
    torvik3::Cask* m_effects;
    torvik3::Cask* m_vorbis;
};

class StartSongTask : public MidiTask {
public:
    StartSongTask(MidiTaskPtr completion, MidiRequestList& active)
        : MidiTask(std::move(completion), "StartSongTask"), m_active(active) {}
    bool Execute() override;

private:
    MidiRequestList& m_active;
};

class SwapSongTask : public MidiTask {
public:
    SwapSongTask(MidiTaskPtr completion, MidiRequestList& active)
        : MidiTask(std::move(completion), "SwapSongTask"), m_active(active) {}
    bool Execute() override;

private:
    MidiRequestList& m_active;
};

class ClearRequestTask : public MidiTask {
public:
    ClearRequestTask(MidiTaskPtr completion, MidiRequestList& active, MidiRequestList toClear)
        : MidiTask(std::move(completion), "ClearRequestTask"), m_active(active), m_toClear(std::move(toClear)) {}
    bool Execute() override;

private:
    MidiRequestList& m_active;
    MidiRequestList m_toClear;
};

class ConcurrentMidiTask : public MidiTask {
public:
    ConcurrentMidiTask(MidiTaskPtr completion, std::vector<MidiTaskPtr> tasks)
        : MidiTask(std::move(completion), "ConcurrentMidiTask"), m_tasks(std::move(tasks)) {}
    bool Execute() override;

private:
    std::vector<MidiTaskPtr> m_tasks;
};

class DelayFadeTask : public MidiTask {
public:
    DelayFadeTask(MidiTaskPtr completion, int delay) : MidiTask(std::move(completion), "DelayFadeTask"), m_delay(delay) {}
    bool Execute() override;

private:
    int m_counter = 0;
    int m_delay;
};

class FadeInTask : public MidiTask {
public:
    FadeInTask(MidiTaskPtr completion, MidiRequestPtr request, int duration)
        : MidiTask(std::move(completion), "FadeInTask"), m_request(std::move(request)), m_duration(duration) {}
    bool Execute() override;

private:
    MidiRequestPtr m_request;
    int m_duration;
};

class FadeOutTask : public MidiTask {
public:
    FadeOutTask(MidiTaskPtr completion, MidiRequestPtr request, int duration)
        : MidiTask(std::move(completion), "FadeOutTask"), m_request(std::move(request)), m_duration(duration) {}
    bool Execute() override;

private:
    MidiRequestPtr m_request;
    int m_duration;
};

}  // namespace tvk::quellmark::midi2
