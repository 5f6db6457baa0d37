/*
 * Runs a player's worker task, generates its blocks and decides which streams get mixed. SetInput
 * starts the task that calls Service; Generate clears the buffer, at intervals lets Reprioritise
 * set m_wantMix across the stream tree, then mixes from the root. Frequency and stereo flag are
 * static, shared by all players, so Init has to run before GetPlayer. Band links and claimed costs
 * are kept in the streams and sounds themselves and hold for one pass.
 */
#include "quellmark/torvik3/sound/pcm_player.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "hal/task/task.h"
#include "hal/task/task_runner.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

namespace {
constexpr const char* PLAYER_TASK_NAME = "PCMPlayer::PlayerTask";
}

int PCMPlayer::m_frequency = 0;
bool PCMPlayer::m_stereo = false;
std::unique_ptr<PCMPlayerFactory> PCMPlayer::m_pcmPlayerFactory;

class PCMPlayer::PlayerTask final : public Task {
public:
    explicit PlayerTask(PCMPlayer& player) : Task(TASK_THREAD_PRIORITY_REALTIME), m_player(player) {
        SetInterval(1);
    }

protected:
    void OnInterval(float, uint64_t) override {
        // Marks this thread for the worker assertions only while Service runs; with the id cleared
        // again they accept a call from any thread.
        SetWorkerThread();
        m_player.Service();
        ClearWorkerThread();
    }

private:
    PCMPlayer& m_player;
};

PCMPlayer::PCMPlayer() : m_lastGenerateTime(core::SafeTime::CurrentTimeMillis()) {}

PCMPlayer::~PCMPlayer() {
    // A concrete player stops its worker before its own members go; this is
    // only the last line of defence.
    TVK_ASSERT(!m_task);
}

void PCMPlayer::SetPCMPlayerFactory(std::unique_ptr<PCMPlayerFactory> factory) {
    m_pcmPlayerFactory = std::move(factory);
}

void PCMPlayer::Init(int frequency, bool stereo) {
    // From 8000 Hz up, m_frequency >> 4 is at least 500, so one addition in Generate lifts the
    // countdown above zero again after a 256-frame block.
    TVK_FATAL_IF(frequency < 8000 || frequency > 48000, "invalid frequency");
    m_frequency = frequency;
    m_stereo = stereo;
}

std::unique_ptr<PCMPlayer> PCMPlayer::GetPlayer(int id, int bufferSize) {
    TVK_FATAL_IF(m_frequency == 0, "invalid frequency: %i", m_frequency);
    TVK_FATAL_IF(id != 0 && id != 1, "invalid player id: %i", id);
    TVK_FATAL_IF(!m_pcmPlayerFactory, "no PCM player factory installed");
    const int size = std::max(256, bufferSize);
    std::unique_ptr<PCMPlayer> player = m_pcmPlayerFactory->CreatePCMPlayer();
    // Sized by the stereo flag of this moment, while Generate clears by the current one: the flag
    // must stay as it is while the player lives.
    player->m_mixBuffer.assign(size_t(BUF_SIZE) * (m_stereo ? 2u : 1u), 0);
    player->SubclassInit();
    // A bufferSize of 1500 gives 1024 + 1024 = 2048. SubclassInit has run before this and still
    // sees a capacity of 0.
    player->m_capacity = std::min((size & ~1023) + 1024, 16384);
    player->Open(player->m_capacity);
    return player;
}

void PCMPlayer::QueueAudioMuted(bool muted) {
    m_muted = muted ? 1 : 0;
}

void PCMPlayer::QueueDiscardBuffer() {
    ASSERT_SOUND_MAIN_THREAD();
    DiscardBufferInner();
}

void PCMPlayer::QueueQuit() {
    ASSERT_SOUND_MAIN_THREAD();
    StopWorker();
    Close();
}

void PCMPlayer::StopWorker() {
    // Does nothing without a task, so a destructor may call it again after QueueQuit.
    if (!m_task) return;
    getTaskRunner().RemoveTask(m_task);
    m_task.reset();
}

void PCMPlayer::SetInput(shared_ptr<PCMStream> stream) {
    ASSERT_SOUND_MAIN_THREAD();
    m_input = std::move(stream);
    TaskRunner& runner = getTaskRunner();
    runner.DeclareTask(PLAYER_TASK_NAME, "audio", [this]() -> Task* { return new PlayerTask(*this); });
    TVK_FATAL_IF(bool(m_task), "PCMPlayer::SetInput can be called at most once.  Changing input is not supported.");
    m_task = runner.AddTask(PLAYER_TASK_NAME, make_shared<PlayerTask>(*this));
}

void PCMPlayer::Generate(int* buffer, int frames) {
    std::memset(buffer, 0, size_t(frames) * (m_stereo ? 2u : 1u) * sizeof(int));
    // At 22050 Hz the interval is 1378 frames: the first block takes the countdown to -256 and,
    // after a pass, to 1122; the sixth takes it to -158 and starts the next pass. Adding the
    // interval, not assigning it, carries the overshoot over.
    m_reprioritiseCountdown -= frames;
    if (m_input && m_reprioritiseCountdown <= 0) {
        m_reprioritiseCountdown += m_frequency >> 4;
        Reprioritise();
    }
    if (m_reprioritiseCountdown < 0) m_reprioritiseCountdown = 0;
    if (m_input) m_input->DoMix(buffer, 0, frames);
    m_lastGenerateTime = core::SafeTime::CurrentTimeMillis();
}

void PCMPlayer::PretendToGenerate(int frames) {
    // Stops at zero without running a pass, which the next Generate with an input then does at
    // once.
    m_reprioritiseCountdown = std::max(0, m_reprioritiseCountdown - frames);
    if (m_input) m_input->PretendToMix(frames);
}

void PCMPlayer::DoneUpdate() {
    ASSERT_SOUND_WORKER_THREAD();
}

float PCMPlayer::Pcm24ToFloat(int sample) {
    const int clamped = std::clamp(sample, -8388608, 8388607);
    constexpr float SCALE = 1.0f / 8388607.0f;
    return float(clamped) * SCALE;
}

void PCMPlayer::ResetWantMix(PCMStream& stream) {
    // A stream the pass doesn't reach keeps this value and only advances until the next pass.
    stream.m_wantMix = false;
    if (stream.m_sound) stream.m_sound->m_claimedCost = 0;
    for (shared_ptr<PCMStream> sub = stream.SubstreamStart(); sub; sub = stream.SubstreamNext()) ResetWantMix(*sub);
}

void PCMPlayer::AddToBands(const shared_ptr<PCMStream>& stream, int priority) {
    // Priority 255 falls in band 7, 0 to 31 in band 0. Joining at the tail keeps streams of a band
    // in order of arrival.
    const int band = std::clamp(priority >> 5, 0, BAND_COUNT - 1);
    stream->m_bandNext.reset();
    if (m_bandTails[band]) {
        m_bandTails[band]->m_bandNext = stream;
    } else {
        m_bandHeads[band] = stream;
    }
    m_bandTails[band] = stream;
    stream->m_bandPriority = priority;
}

void PCMPlayer::Reprioritise() {
    ResetWantMix(*m_input);
    AddToBands(m_input, m_input->Priority());
    int level = 7;
    int mask = 255;
    int total = 0;
    bool stopped = false;
    while (!stopped && mask != 0) {
        // Level 7 looks at band 7 alone, level 3 at band 3 with threshold 0 and band 7 with
        // threshold 1, level -1 at the same two with 1 and 2. Thresholds thus rise by one every
        // four levels, and a band four higher is always one ahead.
        const int shift = level >= 0 ? level : (level & 3);
        const int candidates = (mask >> shift) & 0x11111111;
        int threshold = level >= 0 ? 0 : -(level >> 2);
        for (int step = 0; step < 2 && !stopped; ++step, ++threshold) {
            const int band = shift + 4 * step;
            if (band >= BAND_COUNT || (candidates & (1 << (4 * step))) == 0) continue;
            mask &= ~(1 << band);
            shared_ptr<PCMStream> prev;
            shared_ptr<PCMStream> cur = m_bandHeads[band];
            while (cur && !stopped) {
                // Read after the stream's sub-streams may have joined this band.
                if (cur->m_sound && cur->m_sound->m_claimedCost > threshold) {
                    mask |= 1 << band;  // waits for a later level
                    prev = cur;
                    cur = cur->m_bandNext;
                    continue;
                }
                cur->m_wantMix = true;
                const int cost = cur->SelfMixCost();
                // With two streams of one sound in band 7, each of cost 1, the first goes at level
                // 7; the second then finds 1 > 0 and waits for level 3, where the band's threshold
                // is 1.
                if (cur->m_sound) cur->m_sound->m_claimedCost += cost;
                total += cost;
                // The stream that reaches the budget still mixes, but its sub-streams are not
                // queued.
                if (total >= m_maxMixCost) {
                    stopped = true;
                    break;
                }
                for (shared_ptr<PCMStream> sub = cur->SubstreamStart(); sub; sub = cur->SubstreamNext()) {
                    // A child of the root gets (255 * 255) >> 8 = 254, its own child 253, so depth
                    // slowly lowers the priority.
                    AddToBands(sub, (sub->Priority() * cur->m_bandPriority) >> 8);
                }
                shared_ptr<PCMStream> next = cur->m_bandNext;
                if (prev) {
                    prev->m_bandNext = next;
                } else {
                    m_bandHeads[band] = next;
                }
                // prev is the last stream left waiting, or null when none is; a null tail makes
                // the next AddToBands start a new list.
                if (m_bandTails[band] == cur) m_bandTails[band] = prev;
                cur->m_bandNext.reset();
                cur = std::move(next);
            }
        }
        if (!stopped) --level;
    }
    // An early stop leaves streams queued. Unlinking them one at a time drops the bands'
    // references without a recursive release down the chain.
    for (int band = 0; band < BAND_COUNT; ++band) {
        for (shared_ptr<PCMStream> s = std::move(m_bandHeads[band]); s;) {
            shared_ptr<PCMStream> next = std::move(s->m_bandNext);
            s = std::move(next);
        }
        m_bandTails[band].reset();
    }
}

void DummyPCMPlayer::Service() {
    ASSERT_SOUND_WORKER_THREAD();
    // The capacity is a multiple of 1024, so whole blocks fill it exactly: 2048 frames make 8,
    // each overwriting the last.
    for (int offset = 0; offset < m_capacity; offset += BUF_SIZE) Generate(m_mixBuffer.data(), BUF_SIZE);
}

}  // namespace tvk::quellmark::sound
