/*
 * Serves groups and files of archives by polling: a getter answers from memory, or starts a fetch
 * from disk, and failing that from the server, and reports NOTLOADED until a later call finds the
 * data. Nothing is served before a master index is in, and a group needs its archive's index
 * first. Server requests are queued per archive and per priority; Service sends them and
 * WorkerOnMessage takes the worker's replies, while OnGroupLoaded and OnGroupLoadFailed take the
 * disk cache's. In local mode pack files stand in for both. Where both locks are held, the
 * archive's is taken before the priority's.
 */
#include "cask/store/cask_resource_provider.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/assert.h"
#include "encryption/whirlpool.h"
#include "hal/thread/thread_pool.h"
#include "hal/time/system_timer.h"
#include "math/bigint/big_integer.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "logger/logger.h"

namespace tvk {

namespace {

// The room for one string with one byte to end it: "abc" takes 4, and null takes 1, since it is
// written as an empty string.
size_t StringBytes(const char* s) { return (s != nullptr ? std::strlen(s) : 0) + 1; }

}  // namespace

// Builds the head that the initialise and change-URLs messages share: the type, then three
// strings. extra is room for what the caller appends afterwards.
shared_ptr<Packet> CaskResourceProvider::BuildAddressMessage(uint8_t type, const char* server, const char* http,
                                                             const char* third, size_t extra) {
    auto packet = make_shared<Packet>(1 + StringBytes(server) + StringBytes(http) + StringBytes(third) + extra);
    packet->p1(type);
    packet->pStringNoConversion(server != nullptr ? server : "", false);
    packet->pStringNoConversion(http != nullptr ? http : "", false);
    packet->pStringNoConversion(third != nullptr ? third : "", false);
    return packet;
}

CaskResourceProvider::CaskResourceProvider(const std::string& storeName, const std::string& serverAddress,
                                           const std::string& httpAddress, SystemSettings* systemSettings,
                                           const Packet& extraData, uint32_t extraValue,
                                           CaskArchiveSetSettings& archiveSet, bool diskCachingEnabled,
                                           const math::BigInteger* exponent, const math::BigInteger* modulus,
                                           const std::string& thirdAddress)
    : m_storeName(storeName),
      m_archiveSet(archiveSet),
      m_exponent(exponent),
      m_modulus(modulus),
      m_httpValidationWanted(!httpAddress.empty()),
      m_systemSettings(systemSettings),
      m_diskCachingEnabled(diskCachingEnabled) {
    TaskRunner& runner = getTaskRunner();
    shared_ptr<CaskWorkerThread> worker = CaskWorkerThread::Create();
    if (worker) {
        // The task name is declared once per runner, so a second provider finds it there and only
        // adds its own worker.
        if (!runner.IsTaskDeclared(CaskWorkerThread::TASK_NAME)) {
            runner.DeclareTask(CaskWorkerThread::TASK_NAME, "cask", [] { return static_cast<Task*>(nullptr); });
        }
        m_worker = runner.AddTask(CaskWorkerThread::TASK_NAME, worker);
        // The callback holds a bare this, so the destructor has to clear it before the members go.
        if (m_worker) m_worker->SetWorkerOnMessage([this](Packet& packet) { WorkerOnMessage(packet); });
    } else {
        LOG_INFO("CaskResourceProvider: no asset worker is installed; archives are not downloaded");
    }
    // A packet that has been written to counts up to its position; one standing at 0 counts with
    // its whole size.
    const uint64_t extraSize = extraData.GetPos() != 0 ? extraData.GetPos() : extraData.GetSize();
    // The length travels in two bytes, so longer data is cut: 70000 bytes become 65535.
    const size_t extraLength = static_cast<size_t>(std::min<uint64_t>(extraSize, 0xFFFF));
    // Only built here; Service sends it once the worker is ready. The extra room is a mode byte, a
    // two-byte length, the data and a two-byte value, so 10 bytes of data need 15.
    m_pendingInitialise = BuildAddressMessage(WORKER_INITIALISE, serverAddress.c_str(), httpAddress.c_str(),
                                              thirdAddress.c_str(), 1 + 2 + extraLength + 2);
    const uint32_t modeGame = systemSettings != nullptr ? systemSettings->GetModeGame().id : 0;
    m_pendingInitialise->p1(static_cast<uint8_t>(modeGame));
    m_pendingInitialise->p2(static_cast<uint16_t>(extraLength));
    if (extraLength != 0) m_pendingInitialise->pArrayBuffer(extraData.GetDataPtr(), 0, extraLength);
    m_pendingInitialise->p2(static_cast<uint16_t>(extraValue));
}

// Loads the pack files on the thread pool, builds a master index from what they hold, and passes
// it through the same checks and steps as one received from the server. After that the getters
// work as they do online, with m_localLoaders as the source.
CaskResourceProvider::CaskResourceProvider(const std::vector<std::string>& packDirectories,
                                           SystemSettings* systemSettings, CaskArchiveSetSettings& archiveSet,
                                           const math::BigInteger* signingExponent, const math::BigInteger* exponent,
                                           const math::BigInteger* modulus, const std::string& storeName,
                                           bool indexOnly)
    : m_storeName(storeName),
      m_archiveSet(archiveSet),
      m_exponent(exponent),
      m_modulus(modulus),
      m_systemSettings(systemSettings),
      m_diskCachingEnabled(true),
      m_localMode(true),
      m_packDirectories(packDirectories) {
    const uint32_t highest = archiveSet.GetMaximumArchiveID();
    // One slot per archive id, no more than the fixed tables indexed by id can hold. The vector
    // keeps its size from here, because the jobs write into its slots.
    m_localLoaders.resize(std::min<size_t>(size_t(highest) + 1, CaskConstants::NUM_FIXED_ARCHIVES));
    const uint64_t start = SystemTimer::GetTimeMS();
    std::mutex loadersLock;
    std::vector<std::future<void>> jobs;
    int found = 0;
    int cursor = 0;
    for (CaskArchiveSettings* a = archiveSet.GetStart(cursor); a != nullptr; a = archiveSet.GetNext(cursor)) {
        if (a->GetArchiveID() >= m_localLoaders.size()) continue;
        const char* name = a->GetLocalFileName() != nullptr ? a->GetLocalFileName() : "";
        Filename path;
        // The first directory that has the file wins, so the order of packDirectories decides
        // between duplicates.
        for (const std::string& directory : packDirectories) {
            const Filename candidate = Filename(directory) / name;
            if (candidate.IsFile()) {
                path = candidate;
                break;
            }
        }
        if (path.IsEmpty()) {
            LOG_ERROR("CaskResourceProvider: Specified archive doesn't exist in any of the provided pack directories: %s",
                      name);
            continue;
        }
        LOG_DEBUG("CaskResourceProvider: Loading archive in local mode: %s %s", name, indexOnly ? "(Index Only)" : "");
        ++found;
        // The job holds this and loadersLock by reference, so the constructor must not leave this
        // scope before the job has finished.
        jobs.push_back(AutoSingleton<ThreadPoolSingleton>::Instance().AddTask(
            "CaskLocalLoad", [this, a, path, indexOnly, name, &loadersLock] {
                auto loader = std::make_unique<CaskLocalModeLoader>(a, path, a->IsHTTPServed(), indexOnly);
                if (indexOnly) {
                    LOG_DEBUG("CaskResourceProvider: Loaded index for archive %s. Contains: %u groups", name,
                              loader->GetIndex().GetGroupCount());
                } else {
                    LOG_DEBUG("CaskResourceProvider: Loaded archive %s. Contains: %u groups, total uncompressed data "
                              "size: %llu bytes",
                              name, loader->GetIndex().GetGroupCount(),
                              static_cast<unsigned long long>(loader->GetUncompressedLength()));
                }
                std::lock_guard<std::mutex> lock(loadersLock);
                // Jobs finish in any order, so each stores its loader by archive id, under the
                // lock.
                m_localLoaders[a->GetArchiveID()] = std::move(loader);
            }));
    }
    // Waits for all jobs: the code below reads the slots without the lock.
    for (std::future<void>& job : jobs) job.wait();
    LOG_DEBUG("Took %.3f secs to load %d Casks", double(float(double(SystemTimer::GetTimeMS() - start) * 0.001)),
              found);

    // The master index of what was found, in the stored form.
    const size_t count = m_localLoaders.size();
    // Six bytes of head, then 80 per archive: four 4-byte numbers and a 64-byte digest. The entry
    // of archive 2 starts at 6 + 160 = 166. Archives that were not found keep an entry of zeros,
    // so position still equals id.
    std::vector<uint8_t> bytes(6 + 80 * count, 0);
    bytes[5] = uint8_t(count);
    // Writes the highest byte first: 0x01020304 is stored as 01 02 03 04.
    auto put4 = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    for (size_t id = 0; id < count; ++id) {
        const CaskLocalModeLoader* loader = m_localLoaders[id].get();
        if (loader == nullptr) continue;
        const CaskIndex& index = loader->GetIndex();
        const size_t at = 6 + 80 * id;
        put4(at, index.GetCRC());
        put4(at + 4, index.GetVersion());
        // A limit, one past the highest id: groups up to 99 give 100.
        put4(at + 8, uint32_t(index.GetHighestGroupID() + 1));
        put4(at + 12, uint32_t(loader->GetUncompressedLength()));
        if (index.GetDigest().size() == 64) std::copy(index.GetDigest().begin(), index.GetDigest().end(), bytes.begin() + long(at + 16));
    }
    std::vector<uint8_t> check(1 + WHIRLPOOL_DIGEST_BYTES);
    check[0] = 10;
    Whirlpool whirlpool;
    // The digest starts at byte 5 and so leaves out the length field, which is filled in only
    // after the check block has been appended.
    whirlpool.Update(bytes.data() + 5, static_cast<unsigned long>(bytes.size() - 5));
    whirlpool.Final(check.data() + 1);
    // With a signing exponent and a modulus the check block is raised to that exponent and stored
    // in that form; otherwise it is appended as it is. CaskMasterIndex is handed the other
    // exponent to check it with.
    if (signingExponent != nullptr && modulus != nullptr) {
        const math::BigInteger block(check.data(), static_cast<unsigned long>(check.size()));
        const std::string signed_ = block.PowMod(*signingExponent, *modulus).Get();
        bytes.insert(bytes.end(), signed_.begin(), signed_.end());
    } else {
        bytes.insert(bytes.end(), check.begin(), check.end());
    }
    // Counts everything after the first five bytes. Three archives and an unsigned block of 65
    // bytes make 6 + 240 + 65 = 311 bytes, so 306 is stored.
    put4(1, uint32_t(bytes.size() - 5));
    Packet master(bytes.data(), bytes.size());
    auto index = std::make_unique<CaskMasterIndex>(exponent, modulus, master);
    if (!index->IsValid()) {
        LOG_ERROR("CaskResourceProvider: the local master index does not check out; nothing is served");
        // m_masterIndex stays null, so IndexReady goes on answering NOTLOADED.
        return;
    }
    m_masterIndex = std::move(index);
    // Has to run before the indexes go in: the first master index sets all request states to 0 and
    // creates the caches, which would undo the state 3 that ProcessNewIndex sets.
    ProcessNewMasterIndex();
    for (size_t id = 0; id < count; ++id) {
        if (m_localLoaders[id]) ProcessNewIndex(uint32_t(id), m_localLoaders[id]->GetIndex());
    }
}

// Takes an archive's index only if the master index lists the same CRC, copies it into the table
// and marks it as in hand, so IndexReady answers READY from then on.
void CaskResourceProvider::ProcessNewIndex(uint32_t id, const CaskIndex& index) {
    const CaskMasterIndexArchiveData* entry = m_masterIndex ? m_masterIndex->GetArchiveData(id) : nullptr;
    if (entry == nullptr || uint32_t(entry->indexCrc) != index.GetCRC()) {
        LOG_ERROR("CaskResourceProvider: Index CRC failure for archive: %u", id);
        return;
    }
    m_indexes[id] = index;
    m_indexRequestState[id] = 3;
    if (m_diskCache) m_diskCache->Validate(id);
}

// Puts the group straight into the memory cache, under the version and CRC of the archive's index.
// The getter that caused this still answers NOTLOADED; its next call finds the group in memory.
void CaskResourceProvider::RequestGroupFromLocalArchive(const CaskArchiveSettings& archive, uint32_t group) {
    const uint32_t id = archive.GetArchiveID();
    const CaskLocalModeLoader* loader = GetLocalLoader(id);
    if (loader == nullptr || !m_memoryCache) return;
    const CaskIndex& index = m_indexes[id];
    m_memoryCache->ProvideGroup(id, group, uint32_t(index.GetGroupVersion(group)), uint32_t(index.GetGroupCRC(group)),
                                loader->GetGroupData(group));
}

CaskResourceProvider::~CaskResourceProvider() {
    // Its thread asks this provider for indexes: it goes first.
    m_diskCacheState = nullptr;
    m_diskCache.reset();
    if (m_worker) {
        // Cleared before the task is removed, so that a message arriving late does not reach a
        // provider that is being taken apart.
        m_worker->SetWorkerOnMessage({});
        getTaskRunner().RemoveTask(m_worker);
        m_worker.reset();
    }
    m_httpMasterIndex.reset();
    m_masterIndex.reset();
    m_memoryCache.reset();
    for (auto& requests : m_serverRequests) requests.clear();
}

const CaskArchiveSettings* CaskResourceProvider::FindArchive(uint32_t id) const {
    return id < m_archiveSet.GetTableSize() ? m_archiveSet.GetByArchiveID(id) : nullptr;
}

// Compares addresses: the settings have to be the very object in the set, and a copy with the same
// id is refused.
bool CaskResourceProvider::CheckArchive(const CaskArchiveSettings& archive) const {
    const uint32_t id = archive.GetArchiveID();
    return id < m_archiveSet.GetTableSize() && m_archiveSet.GetByArchiveID(id) == &archive;
}

// The gate that the getters pass first. READY means m_indexes[id] is valid and can be used
// directly; NOTLOADED means the master index is awaited or the archive's index has been asked for.
// The id is checked here, before any table is indexed with it.
const DataStatus* CaskResourceProvider::IndexReady(const CaskArchiveSettings& archive) {
    if (!m_masterIndex) return &DataStatus::NOTLOADED;
    if (!CheckArchive(archive)) {
        LOG_ERROR(
            "CaskResourceProvider: Can only request archives passed during initialisation, or INDEX_ARCHIVE");
        TVK_ASSERT(CheckArchive(archive));
        return &DataStatus::MISSING;
    }
    const uint32_t id = archive.GetArchiveID();
    if (m_indexes[id].IsValid()) return &DataStatus::READY;
    return RequestIndex(id, archive);
}

// The message is 70 bytes: type, archive, the CRC and the 64-byte digest that the master index
// lists. An archive with no entry sends zeros for both.
void CaskResourceProvider::SendIndexRequest(uint32_t id) {
    if (!m_worker || !m_masterIndex) return;
    const CaskMasterIndexArchiveData* entry = m_masterIndex->GetArchiveData(id);
    auto packet = make_shared<Packet>(1 + 1 + 4 + 64);
    packet->p1(WORKER_INDEX);
    packet->p1(static_cast<uint8_t>(id));
    packet->p4(entry != nullptr ? static_cast<uint32_t>(entry->indexCrc) : 0u);
    const CaskDigest zeros{};
    packet->pArrayBuffer(entry != nullptr ? entry->indexDigest.data() : zeros.data(), 0, 64);
    m_worker->Message(packet);
}

// The state is 0 for not asked, 1 for asked of the disk, 2 for asked of the server and 3 for in
// hand. From 2 on nothing more is sent, so a caller may poll as often as it likes. Group -1 stands
// for the index itself. In state 1 the disk is tried again, so an index it turns out to lack goes
// to the server.
const DataStatus* CaskResourceProvider::RequestIndex(uint32_t id, const CaskArchiveSettings& archive) {
    if (m_indexRequestState[id] <= 1 && !RequestGroupFromDisk(archive, uint32_t(-1), &Priority::HIGHEST, true)) {
        SendIndexRequest(id);
        m_indexRequestState[id] = 2;
    }
    return &DataStatus::NOTLOADED;
}

// The pointer leads into the provider's own table, where a newer index is written over the old one
// in place. It is null unless the status is READY.
const DataStatus* CaskResourceProvider::GetIndex(CaskIndex** out, const CaskArchiveSettings& archive) {
    const DataStatus* status = IndexReady(archive);
    *out = status == &DataStatus::READY ? &m_indexes[archive.GetArchiveID()] : nullptr;
    return status;
}

// Goes through a local pointer because C++ does not convert CaskIndex** to const CaskIndex**.
const DataStatus* CaskResourceProvider::GetIndex(const CaskIndex** out, const CaskArchiveSettings& archive) {
    CaskIndex* index = nullptr;
    const DataStatus* status = GetIndex(&index, archive);
    *out = index;
    return status;
}

// The provider keeps ownership; DataUpdate or a newer master index ends the object's life.
const DataStatus* CaskResourceProvider::GetMasterIndex(const CaskMasterIndex** out) const {
    *out = m_masterIndex.get();
    return m_masterIndex ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

bool CaskResourceProvider::CheckIndexValid(const CaskArchiveSettings& archive) const {
    return archive.GetArchiveID() < CaskConstants::NUM_FIXED_ARCHIVES && m_indexes[archive.GetArchiveID()].IsValid();
}

const DataStatus* CaskResourceProvider::FileReady(const CaskArchiveSettings& archive, uint32_t group, uint32_t file,
                                                  const Priority* priority, bool urgent) {
    const DataStatus* status = IndexReady(archive);
    if (status != &DataStatus::READY) return status;
    const uint32_t id = archive.GetArchiveID();
    const CaskIndex& index = m_indexes[id];
    if (!index.DoesFileExist(group, file)) return &DataStatus::MISSING;
    // Looked up before the given-up test, so a copy already in memory is served even while new
    // fetches of its group are held back.
    if (m_memoryCache && m_memoryCache->CheckFile(id, group, file, index)) return &DataStatus::READY;
    if (IsGivenUp(id, group)) return &DataStatus::MISSING;
    // The disk is asked as urgent whatever the caller wants, because OnGroupLoaded puts only
    // urgent reads into memory, where the next poll looks. The caller's own flag goes to the
    // server request.
    if (!RequestGroupFromDisk(archive, group, priority, true)) RequestGroupFromServer(archive, group, priority, urgent);
    return &DataStatus::NOTLOADED;
}

// Lets the group's first file stand for the whole group, as files of a group arrive together. A
// group without a first file is missing.
const DataStatus* CaskResourceProvider::GroupReady(const CaskArchiveSettings& archive, uint32_t group,
                                                   const Priority* priority, bool urgent) {
    const DataStatus* status = IndexReady(archive);
    if (status != &DataStatus::READY) return status;
    uint32_t first = 0;
    if (!m_indexes[archive.GetArchiveID()].GetFirstFileID(group, first)) return &DataStatus::MISSING;
    return FileReady(archive, group, first, priority, urgent);
}

const DataStatus* CaskResourceProvider::GetGroup(shared_ptr<Packet>& out, const CaskArchiveSettings& archive,
                                                 uint32_t group, const Priority* priority, bool urgent,
                                                 bool removeAfterFetch) {
    const DataStatus* status = IndexReady(archive);
    if (status != &DataStatus::READY) return status;
    const uint32_t id = archive.GetArchiveID();
    const CaskIndex& index = m_indexes[id];
    if (!index.DoesGroupExist(group)) return &DataStatus::MISSING;
    if (m_memoryCache && m_memoryCache->GetGroup(out, id, group, index, removeAfterFetch)) return &DataStatus::READY;
    if (IsGivenUp(id, group)) return &DataStatus::MISSING;
    // Reached only when a fetch is needed. Lower ids are more pressing, and LOW is what the
    // preloader's requests use, so a getter has to bring something above it.
    TVK_ASSERT(priority->id < Priority::LOW.id);
    if (!RequestGroupFromDisk(archive, group, priority, true)) RequestGroupFromServer(archive, group, priority, urgent);
    return &DataStatus::NOTLOADED;
}

// Works like GetGroup for a single file, but with waitForDisk it can block the calling thread
// until the disk has answered.
const DataStatus* CaskResourceProvider::GetFile(shared_ptr<Packet>& out, const CaskArchiveSettings& archive,
                                                uint32_t group, uint32_t file, const Priority* priority, bool urgent,
                                                bool removeAfterFetch, bool waitForDisk) {
    const DataStatus* status = IndexReady(archive);
    if (status != &DataStatus::READY) return status;
    const uint32_t id = archive.GetArchiveID();
    const CaskIndex& index = m_indexes[id];
    if (!index.DoesFileExist(group, file)) return &DataStatus::MISSING;
    if (m_memoryCache && m_memoryCache->GetFile(out, id, group, file, index, removeAfterFetch)) {
        return &DataStatus::READY;
    }
    if (IsGivenUp(id, group)) return &DataStatus::MISSING;
    TVK_ASSERT(priority->id < Priority::LOW.id);
    if (RequestGroupFromDisk(archive, group, priority, true)) {
        // RequestGroupFromDisk also says true when the cache is not up yet or has too many reads
        // outstanding. Without a recorded read there would be no answer to wait for.
        if (!waitForDisk || !m_diskCache || m_diskRequested[id].count(group) == 0) return &DataStatus::NOTLOADED;
        // The caller would rather wait here for the disk than ask again.
        for (;;) {
            // The loop holds up the caller's thread, so it services the disk cache itself to let
            // the read come through.
            m_diskCache->Service();
            if (m_memoryCache && m_memoryCache->GetFile(out, id, group, file, index, removeAfterFetch)) {
                return &DataStatus::READY;
            }
            // The disk turned out not to have the group: leave the loop and ask the server.
            if (m_diskCache->CheckGroup(id, int32_t(group)) == CaskDiskCacheFileStatus::STATE_MISSING) break;
            // Answered without leaving the file in memory, or no longer
            // served: nothing more to wait for.
            if (m_diskRequested[id].count(group) == 0 || !m_diskCache->IsServing()) return &DataStatus::NOTLOADED;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    RequestGroupFromServer(archive, group, priority, urgent);
    return &DataStatus::NOTLOADED;
}

// The preloader's question is whether the group is on disk, so memory is not looked at and no data
// is handed out. requestedFromServer is true only for a call that passed the group on to the
// server path.
const DataStatus* CaskResourceProvider::GroupPreloaded(const CaskArchiveSettings& archive, uint32_t group,
                                                       bool urgent, bool& requestedFromServer) {
    requestedFromServer = false;
    const DataStatus* status = IndexReady(archive);
    // Any other answer, even MISSING, becomes NOTLOADED, so MISSING from here speaks about the
    // group and not about the archive.
    if (status != &DataStatus::READY) return &DataStatus::NOTLOADED;
    const uint32_t id = archive.GetArchiveID();
    if (!m_indexes[id].DoesGroupExist(group)) return &DataStatus::MISSING;
    // Without disk caching nothing is preloaded: the group goes to the server.
    CaskDiskCacheFileStatus state = CaskDiskCacheFileStatus::STATE_MISSING;
    if (m_diskCachingEnabled) {
        if (m_diskCacheState == nullptr) return &DataStatus::NOTLOADED;
        state = m_diskCacheState->CheckGroup(id, int32_t(group));
        // The disk cannot say yet; asking the server now could fetch a group that is already
        // there.
        if (state == CaskDiskCacheFileStatus::STATE_BUSY) return &DataStatus::NOTLOADED;
    }
    if (state == CaskDiskCacheFileStatus::STATE_PRESENT || ReadOnlyFileHolds(id, group, m_indexes[id])) {
        return &DataStatus::READY;
    }
    // Given up after bad copies: missing to the preloader too, which moves on.
    if (IsGivenUp(id, group)) return &DataStatus::MISSING;
    // With urgent false the disk path waits until the archive has been validated, and a group that
    // is read does not go into memory.
    if (!RequestGroupFromDisk(archive, group, &Priority::LOW, urgent)) {
        RequestGroupFromServer(archive, group, &Priority::LOW, urgent);
        requestedFromServer = true;
    }
    return &DataStatus::NOTLOADED;
}

// The read-only copy counts only if its own index gives the group the same CRC and version as the
// expected one; after an update of the group it no longer matches and the group is fetched.
bool CaskResourceProvider::ReadOnlyFileHolds(uint32_t id, uint32_t group, const CaskIndex& expected) const {
    const CaskIndex& readOnly = m_readOnlyIndexes[id];
    return m_diskCache && m_diskCache->HasReadOnlyArchive(id) && readOnly.IsValid() &&
           readOnly.GetGroupCRC(group) == expected.GetGroupCRC(group) &&
           readOnly.GetGroupVersion(group) == expected.GetGroupVersion(group);
}

CaskResourceProvider::RequestArchiveStatus CaskResourceProvider::GetRequestArchiveStatus(
    const CaskArchiveSettings& archive) const {
    if (!m_diskCache) return NOT_ON_DISK;
    // The cast takes the disk cache's numbers as they are, so the two sets of values have to stay
    // equal.
    return RequestArchiveStatus(m_diskCache->GetStateFulllArchiveLoad(archive.GetArchiveID()));
}

// Does nothing but start the index request while the index is not there, so the caller has to ask
// again later.
void CaskResourceProvider::RequestArchive(const CaskArchiveSettings& archive) {
    if (m_diskCache && IndexReady(archive) == &DataStatus::READY) m_diskCache->RequestFullArchive(archive.GetArchiveID());
}

bool CaskResourceProvider::EnsureArchiveLoadedIfAvailableOnDisk(const CaskArchiveSettings& archive) {
    // With disk caching off no disk cache ever comes up, so nothing can be
    // loaded from disk and there is nothing to wait for. With it on, the
    // cache comes up with the first master index and its whole-archive load
    // is waited for.
    if (!m_diskCachingEnabled) return true;
    const RequestArchiveStatus status = GetRequestArchiveStatus(archive);
    // Once asked for, the archive is not requested again; the caller polls until the state is
    // DELIVERED.
    if (status != NONE) return status == DELIVERED;
    RequestArchive(archive);
    return false;
}

// Counts the groups the disk reports as missing; busy ones are left out. Five groups with two
// missing and one busy give 2. The preloader reads the result back from the disk cache state.
void CaskResourceProvider::UpdateMissingGroupsCountForArchive(const CaskArchiveSettings& archive) {
    if (m_diskCacheState == nullptr || !CheckIndexValid(archive)) return;
    const uint32_t id = archive.GetArchiveID();
    uint32_t missing = 0;
    for (const uint32_t group : m_indexes[id].GetGroupList()) {
        missing += m_diskCacheState->CheckGroup(id, int32_t(group)) == CaskDiskCacheFileStatus::STATE_MISSING;
    }
    m_diskCacheState->UpdateMissingGroupCount(id, missing);
}

void CaskResourceProvider::DeleteCacheGroup(uint32_t archive, uint32_t group) {
    if (m_memoryCache) m_memoryCache->DeleteGroup(archive, group);
}

// False means the disk cannot supply the group and the caller should turn to the server. True
// means the disk has the request, or that the caller should wait and ask again: the cache is not
// up yet, validation is pending, the entry is busy or too many reads are outstanding. Callers must
// not take true as a sign that a read was queued.
bool CaskResourceProvider::RequestGroupFromDisk(const CaskArchiveSettings& archive, uint32_t group,
                                                const Priority* priority, bool urgent) {
    if (m_localMode) {
        // The group is already in memory after this call; returning false sends the caller on to
        // RequestGroupFromServer, which has the same local branch.
        RequestGroupFromLocalArchive(archive, group);
        return false;
    }
    if (!m_diskCachingEnabled) return false;
    // The cache comes up with the first master index. Until then waiting is better than
    // downloading what the disk may hold.
    if (!m_diskCache) return true;
    const uint32_t id = archive.GetArchiveID();
    const int32_t slot = int32_t(group);
    if (!urgent && !m_diskCache->IsValidated(id)) {
        // Prefetching waits for the archive's validation; the caller asks again.
        return true;
    }
    const CaskIndex* expected = &m_indexes[id];
    if (slot == -1) {
        const CaskMasterIndexArchiveData* entry = m_masterIndex ? m_masterIndex->GetArchiveData(id) : nullptr;
        if (entry == nullptr) return false;
        CaskIndex& dummy = m_indexOfIndexes[id];
        if (!dummy.IsValid() || dummy.GetCRC() != uint32_t(entry->indexCrc) ||
            dummy.GetVersion() != uint32_t(entry->indexVersion)) {
            dummy = CaskIndex::CreateDummyIndex(1, uint32_t(entry->indexCrc), uint32_t(entry->indexVersion));
        }
        expected = &dummy;
    }
    bool readOnly = false;
    // A matching read-only copy is preferred, and the read is then checked against the read-only
    // index.
    if (slot != -1 && ReadOnlyFileHolds(id, group, *expected)) {
        expected = &m_readOnlyIndexes[id];
        readOnly = true;
    }
    const CaskDiskCacheFileStatus state = m_diskCache->CheckGroup(id, slot);
    if (state == CaskDiskCacheFileStatus::STATE_MISSING) return false;
    if (state == CaskDiskCacheFileStatus::STATE_BUSY) return true;
    uint32_t outstanding = 0;
    // Counts the reads at this priority and the more pressing ones. For id 1 that is the counts of
    // 0 and 1, so a crowd of reads at id 2 does not hold it back.
    for (uint32_t p = 0; p <= priority->id && p < Priority::ENUM_SIZE; ++p) outstanding += m_diskRequestCount[p];
    if (outstanding > MAX_DISK_REQUESTS) return true;
    // Already asked for: repeated polls add no second read and no second count.
    if (m_diskRequested[id].count(group) != 0) return true;
    // Recorded before the disk cache is called; OnGroupLoaded and OnGroupLoadFailed take both the
    // record and the count away again.
    m_diskRequested[id][group] = priority;
    ++m_diskRequestCount[priority->id];
    if (slot == -1) {
        m_indexRequestState[id] = 1;
        m_diskCache->GetGroup(id, -1, *expected, CaskDiskCacheFormat::CLIENT_COMPRESSED, priority, urgent, false);
        // The read-only file brings an index too, which ReadOnlyFileHolds needs. It is a second
        // read with its own answer, so it is counted separately.
        if (m_diskCache->HasReadOnlyArchive(id)) {
            m_diskCache->GetGroup(id, -1, *expected, CaskDiskCacheFormat::CLIENT_COMPRESSED, priority, urgent, true);
            ++m_diskRequestCount[priority->id];
        }
    } else {
        m_diskCache->GetGroup(id, slot, *expected, archive.GetDiskEncodeType(), priority, urgent, readOnly);
    }
    return true;
}

// Null until the archive's index is in; an id beyond the table also gives null.
const CaskIndex* CaskResourceProvider::GetDiskCacheIndex(uint32_t archive) {
    return archive < CaskConstants::NUM_FIXED_ARCHIVES && m_indexes[archive].IsValid() ? &m_indexes[archive] : nullptr;
}

// The disk cache's answer to a read. Group -1 carries an archive's index, other groups go to the
// memory cache if the read was urgent. Both kinds then settle the books that RequestGroupFromDisk
// opened.
void CaskResourceProvider::OnGroupLoaded(int32_t archive, int32_t group, Packet&& data, uint32_t crc,
                                         uint32_t version, const Priority* priority, bool urgent, bool fromFullLoad,
                                         bool readOnly) {
    if (archive < 0 || archive >= int32_t(CaskConstants::NUM_FIXED_ARCHIVES)) return;
    const uint32_t id = uint32_t(archive);
    const CaskMasterIndexArchiveData* entry = m_masterIndex ? m_masterIndex->GetArchiveData(id) : nullptr;
    data.SetPos(0);
    if (group == -1 && entry != nullptr) {
        const std::vector<uint8_t> digest = CaskMasterIndex::DigestOf(*entry);
        if (readOnly) {
            // Kept in a table of its own: it describes the read-only file and must not replace the
            // index the archive is served by.
            m_readOnlyIndexes[id] = CaskIndex(uint32_t(entry->indexCrc), digest, data);
        } else if (m_indexRequestState[id] != 3) {
            CaskIndex index(uint32_t(entry->indexCrc), uint32_t(entry->indexCrc), digest, digest,
                            uint32_t(entry->indexVersion), data);
            if (index.IsValid()) {
                m_indexes[id] = std::move(index);
                m_indexRequestState[id] = 3;
                // The index is in place first, because the archive's groups are checked against
                // it.
                if (m_diskCache) m_diskCache->Validate(id);
            } else {
                // A stored index that does not read is fetched again.
                m_indexRequestState[id] = 0;
            }
        }
    } else if (group >= 0 && urgent && m_memoryCache) {
        m_memoryCache->ProvideGroup(id, uint32_t(group), version, crc, make_shared<Packet>(std::move(data)));
    }
    // Groups of a whole-archive load were not recorded by RequestGroupFromDisk, so taking them off
    // would upset the counts of other reads.
    if (!fromFullLoad) {
        if (m_diskRequestCount[priority->id] >= 1) --m_diskRequestCount[priority->id];
        m_diskRequested[id].erase(uint32_t(group));
    }
}

// An index goes to the server at once, and so does an urgent group. A group that was not urgent is
// left for its next poll, which finds it missing on disk and asks the server then.
void CaskResourceProvider::OnGroupLoadFailed(int32_t archive, int32_t group, const Priority* priority, bool urgent) {
    if (archive < 0 || archive >= int32_t(CaskConstants::NUM_FIXED_ARCHIVES)) return;
    const uint32_t id = uint32_t(archive);
    if (group == -1) {
        // An index that has arrived by another way in the meantime is kept and not fetched again.
        if (m_indexRequestState[id] != 3) {
            SendIndexRequest(id);
            m_indexRequestState[id] = 2;
        }
    } else if (urgent && id < m_archiveSet.GetTableSize() && m_archiveSet.GetByArchiveID(id) != nullptr &&
               m_indexes[id].IsValid()) {
        // Needs a valid index, since the request takes its CRC, version and digest from there.
        RequestGroupFromServer(*m_archiveSet.GetByArchiveID(id), uint32_t(group), priority, true);
    }
    if (m_diskRequestCount[priority->id] >= 1) --m_diskRequestCount[priority->id];
    m_diskRequested[id].erase(uint32_t(group));
}

// Only queues; Service does the sending. It may also return without queuing, when HTTP is not
// validated, too much is in flight or the group is given up. Callers are not told and simply poll
// again.
void CaskResourceProvider::RequestGroupFromServer(const CaskArchiveSettings& archive, uint32_t group,
                                                  const Priority* priority, bool urgent) {
    if (m_localMode) {
        RequestGroupFromLocalArchive(archive, group);
        return;
    }
    // An archive served over HTTP waits until ValidateHTTPArchiveIndices has found both master
    // indexes in agreement on it.
    if (archive.IsHTTPServed() && !archive.IsHTTPValidated()) return;
    if ((urgent ? m_serverUrgentRequestCount : m_serverPrefetchRequestCount) > MAX_QUEUED) return;
    const uint32_t id = archive.GetArchiveID();
    // Whoever asks (a getter, the preloader, a failed disk read), a group
    // given up is not fetched until its long pause has run out.
    if (IsGivenUp(id, group)) return;
    const CaskIndex& index = m_indexes[id];
    RequestPtr request;
    {
        // Taken after the IsGivenUp call, which locks the same mutex: a std::mutex must not be
        // locked twice by one thread.
        std::lock_guard<std::mutex> archiveLock(m_archiveMutexes[id]);
        auto& requests = m_serverRequests[id];
        const auto existing = requests.find(group);
        if (existing != requests.end()) {
            const RequestPtr& old = existing->second;
            // The worker already has it, so neither its priority nor its urgency can be changed.
            if (old->sent) return;
            // An unsent request gives way only to one that is more pressing or adds urgency. Id 1
            // replaces id 3; id 3 after id 1 with the same urgency leaves the first in place.
            if (old->priority->id <= priority->id && (!urgent || old->urgent)) return;
            {
                std::lock_guard<std::mutex> priorityLock(m_priorityMutexes[old->priority->id]);
                // The sets are kept per priority, so the old request has to leave the set of its
                // own priority, not that of the new one.
                if (m_requestSets[old->priority->id].erase(old) == 0) {
                    LOG_ERROR("Removed duplicate request from request map, but failed to find it in request list");
                }
            }
            requests.erase(existing);
        }
        request = make_shared<CaskWorkerRequestMessage>();
        request->archive = static_cast<int32_t>(id);
        request->group = static_cast<int32_t>(group);
        request->fileCount = static_cast<int32_t>(index.GetFileCount(group));
        request->encodeType = archive.GetEncodeType();
        request->overHTTP = archive.IsHTTPServed();
        request->urgent = urgent;
        request->crc = index.GetGroupCRC(group);
        request->version = index.GetGroupVersion(group);
        request->diskFormat = archive.GetDiskEncodeType();
        request->priority = priority;
        // Without a digest in the index the field stays empty.
        if (const CaskDigest* digest = index.GetGroupWhirlpool(group)) {
            request->digest.assign(digest->begin(), digest->end());
        }
        requests[group] = request;
    }
    std::lock_guard<std::mutex> priorityLock(m_priorityMutexes[priority->id]);
    m_requestSets[priority->id].insert(request);
}

// Meant to be called regularly. It sends the start message first, then asks for the master index,
// then for the HTTP one, and lets group requests out only when the ones it needs are in.
void CaskResourceProvider::Service() {
    if (!m_worker) {
        // The local form has no worker; its caches still want their time.
        if (m_diskCache) m_diskCache->Service();
        if (m_memoryCache) m_memoryCache->Service();
        return;
    }
    const bool ready = m_worker->IsReady();
    if (ready) {
        // The empty packet put in its place stands at position 0, so the start message goes out
        // once.
        if (m_pendingInitialise && m_pendingInitialise->GetPos() != 0) {
            m_worker->Message(m_pendingInitialise);
            m_pendingInitialise = make_shared<Packet>();
        }
        // The flag stops a second request while one is under way. A failed answer or DataUpdate
        // clears it, and this line asks again.
        if (!m_masterIndex && !m_masterIndexRequested) {
            m_worker->Post(WORKER_MASTER_INDEX);
            m_masterIndexRequested = true;
        }
        if (m_httpValidationWanted && m_masterIndex && !m_httpMasterIndex && !m_httpMasterIndexRequested) {
            m_worker->Post(WORKER_HTTP_MASTER_INDEX);
            m_httpMasterIndexRequested = true;
        }
        // With a ready worker nothing below runs until the master indexes are in, the caches'
        // service included.
        if (!m_masterIndex || (m_httpValidationWanted && !m_httpMasterIndex)) return;
    }
    if (m_diskCache) m_diskCache->Service();
    if (m_memoryCache) m_memoryCache->Service();
    // A full set of urgent requests holds back prefetching as well, even if its own count has
    // room.
    if (!ready || m_serverUrgentRequestCount >= MAX_IN_FLIGHT) return;
    // Goes through the priorities by id, so the more pressing ones take the free places first.
    for (uint32_t p = 0; p < Priority::ENUM_SIZE; ++p) {
        std::lock_guard<std::mutex> priorityLock(m_priorityMutexes[p]);
        for (const RequestPtr& request : m_requestSets[p]) {
            // A sent request stays in its set until its answer comes, so it is passed over here.
            if (request->sent) continue;
            uint32_t& inFlight = request->urgent ? m_serverUrgentRequestCount : m_serverPrefetchRequestCount;
            // Goes on instead of stopping: urgent and prefetch requests have separate counts, and
            // the other kind may still have room.
            if (inFlight >= MAX_IN_FLIGHT) continue;
            m_worker->Message(request->Serialize());
            request->sent = true;
            ++inFlight;
            ++(request->urgent ? m_urgentTotal : m_prefetchTotal);
        }
    }
}

// The first byte picks the handler, which reads the rest from where this leaves the packet.
void CaskResourceProvider::WorkerOnMessage(Packet& packet) {
    packet.SetPos(0);
    packet.ClearError();
    m_workerMessageSeen = true;
    const uint8_t type = packet.g1();
    switch (type) {
        case WORKER_LOG: {
            const std::string line = packet.gStringNoConversion(false);
            LOG_DEBUG("LOG> %s", line.c_str());
            break;
        }
        case WORKER_NOT_IMPLEMENTED:
            TVK_ASSERT_ALWAYS("Not implemented");
            break;
        case WORKER_CONNECTION_STATE:
            m_failedConnectionAttempts = packet.g4();
            m_lastServerResponse = packet.g4s();
            // A connection report takes back the mark set above, so the mark says whether anything
            // else has come from the worker since the last report.
            m_workerMessageSeen = false;
            break;
        case WORKER_MASTER_INDEX:
            OnMasterIndex(packet, false);
            break;
        case WORKER_HTTP_MASTER_INDEX:
            OnMasterIndex(packet, true);
            break;
        case WORKER_INDEX:
            OnIndexResponse(packet);
            break;
        case WORKER_GROUP:
            OnGroupResponse(packet);
            break;
        default:
            LOG_ERROR("CaskResourceProvider: Received unknown message from cask worker: %d", int(type));
            break;
    }
}

// The payload is a two-byte length and that many bytes. Each refusal clears the matching flag,
// which makes Service ask again.
void CaskResourceProvider::OnMasterIndex(Packet& packet, bool http) {
    const uint16_t length = packet.g2();
    bool& requested = http ? m_httpMasterIndexRequested : m_masterIndexRequested;
    // The length is checked against what is left in the packet before it is used. An HTTP master
    // index without the TCP one is refused, because ValidateHTTPArchiveIndices compares the two.
    if (length == 0 || !packet.Ok() || length > packet.GetSpace() || (http && !m_masterIndex)) {
        requested = false;
        return;
    }
    Packet bytes(packet.GetDataPtr() + packet.GetPos(), length);
    auto master = std::make_unique<CaskMasterIndex>(m_exponent, m_modulus, bytes);
    // A master index that fails its checks is dropped and asked for again.
    if (!master->IsValid() || master->GetMaximumArchiveID() >= int32_t(CaskConstants::NUM_FIXED_ARCHIVES)) {
        LOG_ERROR("CaskResourceProvider: Rejected %smaster index; requesting it again", http ? "HTTP " : "");
        requested = false;
        return;
    }
    if (http) {
        m_httpMasterIndex = std::move(master);
        ValidateHTTPArchiveIndices();
    } else {
        m_masterIndex = std::move(master);
        ProcessNewMasterIndex();
    }
}

// Applies m_masterIndex, which has to be set already. The first one creates the caches; a later
// one keeps them and drops only the archive indexes that have changed.
void CaskResourceProvider::ProcessNewMasterIndex() {
    const int32_t highest = m_masterIndex->GetMaximumArchiveID();
    int cursor = 0;
    for (CaskArchiveSettings* a = m_archiveSet.GetStart(cursor); a != nullptr; a = m_archiveSet.GetNext(cursor)) {
        if (const CaskMasterIndexArchiveData* entry = m_masterIndex->GetArchiveData(a->GetArchiveID())) {
            a->SetGroupIDLimit(entry->groupIdLimit);
            a->SetTotalSize(entry->totalSize);
        }
    }
    if (m_memoryCache) {
        for (int32_t id = 0; id <= highest; ++id) {
            const CaskMasterIndexArchiveData* entry = m_masterIndex->GetArchiveData(uint32_t(id));
            const CaskIndex& index = m_indexes[id];
            // An archive whose CRC and version are unchanged keeps its index and is served on
            // without a new download. The others go back to state 0 and are asked for when next
            // needed.
            if (uint32_t(entry->indexCrc) != index.GetCRC() || uint32_t(entry->indexVersion) != index.GetVersion()) {
                m_indexes[id] = CaskIndex();
                m_indexRequestState[id] = 0;
            }
        }
    } else {
        m_indexRequestState.fill(0);
        m_diskRequestCount.fill(0);
        m_memoryCache = std::make_unique<CaskMemoryCache>(MEMORY_CACHE_BYTES, MEMORY_CACHE_IDLE_AGE);
        if (m_diskCachingEnabled) {
            m_diskCache = std::make_unique<CaskDiskCache>(*this, m_storeName, m_systemSettings, m_archiveSet);
            m_diskCacheState = m_diskCache.get();
        }
    }
    if (m_diskCache) m_diskCache->UpdateIndexSizesForArchives();
    // It was compared with the old master index. Dropping it makes Service fetch a new one, if
    // validation is wanted, and compare again.
    m_httpMasterIndex.reset();
    m_httpMasterIndexRequested = false;
}

// An archive may be fetched over HTTP only while both master indexes give the same CRC and version
// for it. An archive that either of them does not list keeps its earlier setting.
void CaskResourceProvider::ValidateHTTPArchiveIndices() {
    int cursor = 0;
    for (CaskArchiveSettings* a = m_archiveSet.GetStart(cursor); a != nullptr; a = m_archiveSet.GetNext(cursor)) {
        if (!a->IsHTTPServed()) continue;
        const CaskMasterIndexArchiveData* tcp = m_masterIndex->GetArchiveData(a->GetArchiveID());
        const CaskMasterIndexArchiveData* http = m_httpMasterIndex->GetArchiveData(a->GetArchiveID());
        if (tcp == nullptr || http == nullptr) continue;
        a->SetHTTPValidated(tcp->indexCrc == http->indexCrc && tcp->indexVersion == http->indexVersion);
    }
}

// The answer is the archive, a status and, on success, a four-byte length with the index. Once the
// archive id is known to be good, each failure sets the state to 0, so the next getter asks again.
void CaskResourceProvider::OnIndexResponse(Packet& packet) {
    const uint32_t id = packet.g1();
    const auto status = static_cast<CaskWorkerGetIndexResponseType>(packet.g1());
    if (!packet.Ok() || id >= CaskConstants::NUM_FIXED_ARCHIVES) {
        LOG_ERROR("CaskResourceProvider: Dropped malformed index response");
        return;
    }
    // Simply not received, so it is asked for again without an error in the log.
    if (status == INDEX_MISSING_DATA) {
        m_indexRequestState[id] = 0;
        return;
    }
    if (status != INDEX_SUCCESS) {
        const char* name = CaskWorkerRequestMessage::WorkerRespoonseError(status);
        LOG_ERROR("CaskResourceProvider: Index failure for archive: %d with %s", int(id), name ? name : "?");
        m_indexRequestState[id] = 0;
        return;
    }
    // DataUpdate can drop the master index while an answer is under way; without its CRC and
    // digest the index cannot be checked.
    if (!m_masterIndex) {
        LOG_WARN("Received an index with no master index - need to re-request it");
        m_indexRequestState[id] = 0;
        return;
    }
    const uint32_t length = packet.g4();
    const CaskMasterIndexArchiveData* entry = m_masterIndex->GetArchiveData(id);
    if (!packet.Ok() || length > packet.GetSpace() || entry == nullptr) {
        LOG_ERROR("CaskResourceProvider: Dropped malformed index response for archive: %u", id);
        m_indexRequestState[id] = 0;
        return;
    }
    Packet bytes(packet.GetDataPtr() + packet.GetPos(), length);
    // Checked against the current master index, so an answer to a request made under an older one
    // is refused if the archive has changed since.
    CaskIndex index(uint32_t(entry->indexCrc), CaskMasterIndex::DigestOf(*entry), bytes);
    if (!index.IsValid()) {
        // Refused by the index reader (which logged why): ask again.
        m_indexRequestState[id] = 0;
        return;
    }
    m_indexes[id] = std::move(index);
    m_indexRequestState[id] = 3;
    if (m_diskCache) {
        // Stored under group -1, where RequestGroupFromDisk looks for it next time.
        m_diskCache->ProvideGroup(id, -1, make_shared<Packet>(bytes.GetDataPtr(), bytes.GetSize()),
                                  uint32_t(entry->indexCrc), uint32_t(entry->indexVersion),
                                  CaskDiskCacheFormat::CLIENT_COMPRESSED);
        m_diskCache->Validate(id);
    }
}

// The answer is the archive, a four-byte group, the urgent flag and a status. On success the copy
// for the disk follows, and for urgent groups the unpacked form, each with its length in front.
// Success and final failure end the request; GROUP_MISSING_DATA puts it back for sending.
void CaskResourceProvider::OnGroupResponse(Packet& packet) {
    const uint32_t id = packet.g1();
    const uint32_t group = packet.g4();
    const bool urgent = packet.g1() == 1;
    const auto status = static_cast<CaskWorkerGetGroupResponseType>(packet.g1());
    if (!packet.Ok() || id >= CaskConstants::NUM_FIXED_ARCHIVES) {
        LOG_ERROR("CaskResourceProvider: Dropped malformed group response");
        return;
    }
    // Only an answer to a request in flight is taken: anything else would
    // put unasked data in memory and upset the in-flight counts.
    RequestPtr request = GetQueuedRequest(id, group);
    // The urgent flag has to match as well, since it decides which in-flight count goes down at
    // the end.
    if (!request || !request->sent || request->urgent != urgent) {
        LOG_WARN("CaskResourceProvider: Dropped response for group %u, %u that was not asked for", id, group);
        return;
    }
    if (status == GROUP_SUCCESS) {
        const uint32_t storedLength = packet.g4();
        if (packet.Ok() && storedLength <= packet.GetSpace() && m_diskCache) {
            const CaskIndex& index = m_indexes[id];
            const CaskArchiveSettings* settings = m_archiveSet.GetByArchiveID(id);
            m_diskCache->ProvideGroup(id, int32_t(group),
                                      make_shared<Packet>(packet.GetDataPtr() + packet.GetPos(), storedLength),
                                      uint32_t(index.GetGroupCRC(group)), uint32_t(index.GetGroupVersion(group)),
                                      settings != nullptr ? settings->GetDiskEncodeType()
                                                          : CaskDiskCacheFormat::CLIENT_COMPRESSED);
        }
        // Moves on to the unpacked form even when there is no disk cache to take the first copy.
        packet.Skip(storedLength);
        if (urgent) {
            const uint32_t length = packet.g4();
            if (packet.Ok() && length <= packet.GetSpace() && m_memoryCache) {
                const CaskIndex& index = m_indexes[id];
                auto unpacked = make_shared<Packet>(packet.GetDataPtr() + packet.GetPos(), length);
                m_memoryCache->ProvideGroup(id, group, uint32_t(index.GetGroupVersion(group)),
                                            uint32_t(index.GetGroupCRC(group)), unpacked);
            }
        }
        // A cut-off answer is only logged. The request still ends below, and a caller that does
        // not find the group asks anew.
        if (!packet.Ok()) LOG_ERROR("CaskResourceProvider: Dropped malformed group %u, %u", id, group);
    } else if (status != GROUP_MISSING_DATA) {
        // The worker gave the group up after its bad copies: the callers,
        // which would ask again at once, see it missing for a while. A failed
        // check the worker has said; any other failure is said here, once
        // until the group is taken or forgotten.
        bool first = false;
        {
            std::lock_guard<std::mutex> archiveLock(m_archiveMutexes[id]);
            CaskCheckRetry& record = m_givenUp[id][group];
            // Read before GiveUp changes the record, so the failure is reported the first time
            // only.
            first = !record.GivenUp();
            record.GiveUp(SystemTimer::GetTimeMS());
        }
        if (first && status != GROUP_INCORRECT_CRC && status != GROUP_INCORRECT_WHIRLPOOL) {
            const char* name = CaskWorkerRequestMessage::WorkerRespoonseError(status);
            LOG_ERROR("CaskResourceProvider::WorkerOnMessage: Failed to receive group: %d, %d (%s)", int(id),
                      int(group), name ? name : "?");
        }
    }
    {
        std::lock_guard<std::mutex> archiveLock(m_archiveMutexes[id]);
        // A good copy ends the record, so a later failure is reported afresh.
        if (status == GROUP_SUCCESS) m_givenUp[id].erase(group);
        auto& requests = m_serverRequests[id];
        const auto found = requests.find(group);
        if (found != requests.end()) {
            if (status == GROUP_MISSING_DATA) {
                // The request keeps its place in the queue and the set, and the next Service call
                // that has room sends it again.
                found->second->sent = false;
            } else {
                {
                    std::lock_guard<std::mutex> priorityLock(m_priorityMutexes[request->priority->id]);
                    // Both the set and the map hold the request, so it has to leave both;
                    // otherwise Service would keep passing over it.
                    m_requestSets[request->priority->id].erase(request);
                }
                requests.erase(found);
            }
        }
    }
    // Also goes down for GROUP_MISSING_DATA: the request is no longer under way and is counted
    // again when it is sent again.
    uint32_t& inFlight = urgent ? m_serverUrgentRequestCount : m_serverPrefetchRequestCount;
    TVK_ASSERT(inFlight > 0);
    if (inFlight > 0) --inFlight;
}

// Counts requests waiting to be sent as well as those in flight.
size_t CaskResourceProvider::GetQueuedRequestCount(uint32_t archive) const {
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    return m_serverRequests[archive].size();
}

// Returns a shared pointer, so the request stays alive after its entry has left the map; it is
// empty if there is none.
shared_ptr<CaskWorkerRequestMessage> CaskResourceProvider::GetQueuedRequest(uint32_t archive, uint32_t group) const {
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    const auto found = m_serverRequests[archive].find(group);
    return found == m_serverRequests[archive].end() ? RequestPtr() : found->second;
}

// Sends the same three strings as the start message, without its tail. Null goes out as an empty
// string.
void CaskResourceProvider::ChangeURLs(const char* server, const char* http, const char* third) {
    if (m_worker) m_worker->Message(BuildAddressMessage(WORKER_CHANGE_URLS, server, http, third, 0));
}

// True only while the record's pause is running. Afterwards the record stays but the group may be
// asked for again. It locks the archive's mutex itself, so the caller must not hold that mutex.
bool CaskResourceProvider::IsGivenUp(uint32_t archive, uint32_t group) const {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return false;
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    const auto found = m_givenUp[archive].find(group);
    return found != m_givenUp[archive].end() && found->second.Withheld(SystemTimer::GetTimeMS());
}

// Drops the pauses, so that the next getter may ask for these groups at once.
void CaskResourceProvider::ForgetGivenUpGroups() {
    for (uint32_t archive = 0; archive < CaskConstants::NUM_FIXED_ARCHIVES; ++archive) {
        std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
        m_givenUp[archive].clear();
    }
}

// Makes Service fetch a new master index; until it is in, getters answer NOTLOADED. The archive
// indexes are left in place, so ProcessNewMasterIndex can keep those that did not change.
void CaskResourceProvider::DataUpdate() {
    m_masterIndex.reset();
    m_masterIndexRequested = false;
}

// If HTTP validation is wanted, Service holds back all group requests until the new one has come.
void CaskResourceProvider::RerequestHTTPMasterIndex() {
    m_httpMasterIndex.reset();
    m_httpMasterIndexRequested = false;
}

void CaskResourceProvider::DeleteCaches() {
    if (m_memoryCache) m_memoryCache->DeleteCache();
    if (m_diskCachingEnabled && m_diskCache) m_diskCache->DeleteCache();
}

// The disk cache is shut down and started again as the same object, so m_diskCacheState stays
// valid.
void CaskResourceProvider::ReinitialiseCaches() {
    if (m_memoryCache) m_memoryCache->DeleteCache();
    if (!m_diskCache) return;
    m_diskCache->ClearFullArchiveRequestState();
    m_diskCache->Shutdown();
    m_diskCache->Startup();
}

// Stops the disk cache but keeps the object, so ReinitialiseCaches can start it again.
void CaskResourceProvider::Shutdown() {
    if (m_diskCache) m_diskCache->Shutdown();
}

}  // namespace tvk
