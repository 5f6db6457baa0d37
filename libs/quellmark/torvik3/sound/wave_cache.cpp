/*
 * Looks up a wave by a 64-bit key and makes it from an archive on a miss. Ids and names are first
 * resolved to a group and file, so those requests end in the group-and-file methods. These share
 * m_waves, while m_decoders holds compressed sounds whose decoding has begun but not finished; an
 * entry leaves it when its wave goes into m_waves. An empty result may mean a missing sound, a
 * spent budget or decoding still under way, so a caller that passes a budget can ask again.
 */
#include "quellmark/torvik3/sound/wave_cache.h"

#include "quellmark/torvik3/sound/tvk_fx.h"

namespace tvk::quellmark::sound {

namespace {

bool BudgetLeft(const std::vector<int>& budget) { return budget.empty() || budget[0] > 0; }

}  // namespace

WaveCache::WaveCache(torvik3::Cask& effectArchive, torvik3::Cask& vorbisArchive)
    : m_effectArchive(effectArchive), m_vorbisArchive(vorbisArchive) {}

// For groups and files below 65536 the keys are distinct: the high half is the group, the low half
// the file mixed with the group rotated by four bits. Group 0x1234 and file 5 give 0x2341 ^ 5 =
// 0x2344, hence 0x12342344; the compressed sound of the same numbers gets 0x112342344.
int64_t WaveCache::HashAudioID(int group, int file, bool isVorbis) {
    const uint32_t g = uint32_t(group);
    const uint32_t mixed = ((g >> 12) | ((g << 4) & 0xFFFFu)) ^ uint32_t(file);
    const int64_t key = int64_t(int32_t((g << 16) | mixed));
    return isVorbis ? key ^ (int64_t(1) << 32) : key;
}

shared_ptr<Wave> WaveCache::GetTvkFx(int group, int file, std::vector<int>& budget) {
    const int64_t key = HashAudioID(group, file, false);
    const auto it = m_waves.find(key);
    // Hits come before the budget test, so a wave already made is returned even when the budget is
    // spent.
    if (it != m_waves.end()) return it->second.Get();
    if (!BudgetLeft(budget)) return {};
    const shared_ptr<TvkFX> fx = TvkFX::Load(m_effectArchive, group, file);
    if (!fx) return {};
    shared_ptr<Wave> wave = fx->ToWave();
    m_waves[key] = LazyWave(wave);
    // Charged afterwards, since an effect is rendered whole: 100 left and 5000 samples made leaves
    // -4900, which refuses the next miss.
    if (!budget.empty()) budget[0] -= int(wave->m_samples.size());
    return wave;
}

shared_ptr<Wave> WaveCache::GetTvkVorbis(int group, int file, std::vector<int>& budget) {
    const int64_t key = HashAudioID(group, file, true);
    const auto it = m_waves.find(key);
    if (it != m_waves.end()) return it->second.Get();
    if (!BudgetLeft(budget)) return {};
    // operator[] inserts an empty entry, which the failed load below removes again; decoder refers
    // into the map and must not be used after either erase.
    shared_ptr<TvkVorbis>& decoder = m_decoders[key];
    if (!decoder) {
        decoder = TvkVorbis::Load(m_vorbisArchive, group, file);
        if (!decoder) {
            m_decoders.erase(key);
            return {};
        }
    }
    shared_ptr<Wave> wave = decoder->ToWaveMultistep(budget);
    if (!wave) return {};
    m_decoders.erase(key);
    m_waves[key] = LazyWave(wave);
    return wave;
}

// Takes no budget; once the lazy wave is stored, GetTvkVorbis for the same key resolves it through
// Get() without consulting its own.
LazyWave WaveCache::GetTvkVorbisLazy(int group, int file) {
    const int64_t key = HashAudioID(group, file, true);
    const auto it = m_waves.find(key);
    if (it != m_waves.end()) return it->second;
    shared_ptr<TvkVorbis> sound = TvkVorbis::Load(m_vorbisArchive, group, file);
    if (!sound) return {};
    LazyWave lazy(std::move(sound));
    m_waves[key] = lazy;
    return lazy;
}

bool WaveCache::ResolveId(const torvik3::Cask& archive, int id, int& group, int& file, ErrorCapture& error) {
    if (archive.GetGroupIdLimit() == 1) {
        group = 0;
        file = id;
        return true;
    }
    if (archive.GetFileIdLimit(id) == 1) {
        group = id;
        file = 0;
        return true;
    }
    error.Raise("Unable to determine if id is groupid or fileid");
    return false;
}

shared_ptr<Wave> WaveCache::GetTvkFx(int id, std::vector<int>& budget, ErrorCapture& error) {
    int group = 0, file = 0;
    if (!ResolveId(m_effectArchive, id, group, file, error)) return {};
    return GetTvkFx(group, file, budget);
}

// m_noBudget has to stay empty to mean no limit, and it does: GetTvkFx writes to a budget only
// when it has an element.
shared_ptr<Wave> WaveCache::GetTvkFx(int id, ErrorCapture& error) { return GetTvkFx(id, m_noBudget, error); }

shared_ptr<Wave> WaveCache::GetTvkVorbis(int id, std::vector<int>& budget, ErrorCapture& error) {
    int group = 0, file = 0;
    if (!ResolveId(m_vorbisArchive, id, group, file, error)) return {};
    return GetTvkVorbis(group, file, budget);
}

LazyWave WaveCache::GetTvkVorbisLazy(int id, ErrorCapture& error) {
    int group = 0, file = 0;
    if (!ResolveId(m_vorbisArchive, id, group, file, error)) return {};
    return GetTvkVorbisLazy(group, file);
}

bool WaveCache::ResolveNames(const torvik3::Cask& archive, const char* group, const char* file, int& groupId,
                             int& fileId) {
    groupId = archive.GetGroupId(group);
    if (groupId < 0) return false;
    fileId = archive.GetFileId(groupId, file);
    return fileId >= 0;
}

bool WaveCache::ResolveName(const torvik3::Cask& archive, const char* name, int& groupId, int& fileId) {
    if (archive.GetGroupId("") < 0) return ResolveNames(archive, name, "", groupId, fileId);
    return ResolveNames(archive, "", name, groupId, fileId);
}

shared_ptr<Wave> WaveCache::GetTvkFx(const char* group, const char* file, std::vector<int>& budget) {
    int g = 0, f = 0;
    if (!ResolveNames(m_effectArchive, group, file, g, f)) return {};
    return GetTvkFx(g, f, budget);
}

shared_ptr<Wave> WaveCache::GetTvkVorbis(const char* group, const char* file, std::vector<int>& budget) {
    int g = 0, f = 0;
    if (!ResolveNames(m_vorbisArchive, group, file, g, f)) return {};
    return GetTvkVorbis(g, f, budget);
}

shared_ptr<Wave> WaveCache::GetTvkFx(const char* name, std::vector<int>& budget) {
    int g = 0, f = 0;
    if (!ResolveName(m_effectArchive, name, g, f)) return {};
    return GetTvkFx(g, f, budget);
}

shared_ptr<Wave> WaveCache::GetTvkVorbis(const char* name, std::vector<int>& budget) {
    int g = 0, f = 0;
    if (!ResolveName(m_vorbisArchive, name, g, f)) return {};
    return GetTvkVorbis(g, f, budget);
}

}  // namespace tvk::quellmark::sound
