#pragma once
// The one PCM player through which classic sound leaves the program. Its
// audio worker (task "PCMPlayer::PlayerTask", every 1 ms) mixes the input
// stream tree in blocks of 256 frames; every sixteenth of a second it first
// decides which streams may mix at all (a budget of 32 cost units shared out
// by priority bands), and the rest only advance. Set up from the main
// thread: SetPCMPlayerFactory, Init, GetPlayer, SetInput.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/sound/pcm_stream.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::sound {

class PCMPlayer;

class PCMPlayerMainThread {
public:
    virtual ~PCMPlayerMainThread() = default;
    virtual void QueueAudioMuted(bool muted) = 0;
    virtual void QueueDiscardBuffer() = 0;
    // Stops the worker and closes the output.
    virtual void QueueQuit() = 0;
    // Installs the input and starts the worker; at most once.
    virtual void SetInput(shared_ptr<PCMStream> stream) = 0;
};

class PCMPlayerFactory {
public:
    virtual std::unique_ptr<PCMPlayer> CreatePCMPlayer() = 0;
    virtual ~PCMPlayerFactory() = default;
};

class PCMPlayer : public PCMPlayerMainThread {
public:
    static constexpr int BUF_SIZE = 256;  // frames per generated block
    static constexpr int BAND_COUNT = 8;

    ~PCMPlayer() override;

    static void SetPCMPlayerFactory(std::unique_ptr<PCMPlayerFactory> factory);
    // Frequency 8000 to 48000 Hz, else fatal.
    static void Init(int frequency, bool stereo);
    // A new player from the installed factory with its output opened; its
    // capacity is bufferSize (at least 256) rounded down to 1024, plus 1024,
    // at most 16384 frames.
    static std::unique_ptr<PCMPlayer> GetPlayer(int id, int bufferSize);

    void QueueAudioMuted(bool muted) override;
    void QueueDiscardBuffer() override;
    void QueueQuit() override;
    void SetInput(shared_ptr<PCMStream> stream) override;

    // Audio worker.
    virtual void Service() = 0;
    void Generate(int* buffer, int frames);
    void PretendToGenerate(int frames);
    void DoneUpdate();
    static float Pcm24ToFloat(int sample);

    int GetCapacity() const { return m_capacity; }
    bool IsRunning() const { return bool(m_task); }

    static int m_frequency;
    static bool m_stereo;

protected:
    PCMPlayer();

    virtual void SubclassInit() {}
    virtual void Open(int capacity) { (void)capacity; }
    virtual int AlreadyWritten() { return m_capacity; }
    virtual void Close() {}
    virtual void DiscardBufferInner() {}
    virtual void Lock() {}
    virtual void Unlock() {}

    // Stops the worker; every concrete player calls it from its destructor,
    // before its own members go.
    void StopWorker();
    // Decides which streams of the input may mix until the next pass (the
    // worker runs it every sixteenth of a second).
    void Reprioritise();

    int m_maxMixCost = 32;
    std::atomic<int> m_muted {0};  // written by the main thread, read by the worker
    std::vector<int> m_mixBuffer;
    int64_t m_lastGenerateTime = 0;
    int m_capacity = 0;

private:
    class PlayerTask;

    void ResetWantMix(PCMStream& stream);
    void AddToBands(const shared_ptr<PCMStream>& stream, int priority);

    static std::unique_ptr<PCMPlayerFactory> m_pcmPlayerFactory;

    shared_ptr<PlayerTask> m_task;
    shared_ptr<PCMStream> m_input;
    int m_reprioritiseCountdown = 0;
    shared_ptr<PCMStream> m_bandHeads[BAND_COUNT];
    shared_ptr<PCMStream> m_bandTails[BAND_COUNT];
};

// Generates and throws the samples away: a player without an output.
class DummyPCMPlayer final : public PCMPlayer {
public:
    ~DummyPCMPlayer() override { StopWorker(); }
    void Service() override;
};

}  // namespace tvk::quellmark::sound
