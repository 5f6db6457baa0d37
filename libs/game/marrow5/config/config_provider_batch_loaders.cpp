/*
 * Moves whole archives from the resource provider into the config provider over repeated Service
 * calls, each a pass that never waits for a download and answers false until the last item is in.
 * A pass makes sure the archive index is known, walks the groups, skips those finished or still in
 * their wait period, and hands over what has arrived. The shared base keeps the index and the
 * progress counts, and adds those counts to the owner's totals once, when the index first arrives.
 * The wait handlers remember between passes what is completed; the defaults loader uses a plain
 * flag array instead. A group is counted and marked complete in the same pass that delivers it, so
 * nothing is delivered twice.
 */
#include "game/marrow5/config/config_provider_batch_loaders.h"

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

constexpr bool kUrgent = true;

// Despite the name it fetches whichever file index is given; 0 is only the default, and the
// multi-file loader passes others. The returned status is compared by address with the DataStatus
// constants.
const DataStatus* FetchFirstFile(CaskResourceProvider& provider, shared_ptr<Packet>& out,
                                 const CaskArchiveSettings& archive, uint32_t group, uint32_t file = 0) {
    return provider.GetFile(out, archive, group, file, &Priority::HIGHEST, kUrgent, false, false);
}

}  // namespace

// The three pointers are kept without ownership and read in every pass, so the objects behind them
// must outlive the loader.
ConfigProviderBatchInterface::ConfigProviderBatchInterface(ConfigProvider* configProvider,
                                                           CaskResourceProvider* resourceProvider,
                                                           const CaskArchiveSettings* archive)
    : m_owner(configProvider), m_resourceProvider(resourceProvider), m_archive(archive) {
    TVK_ASSERT_MSG(configProvider && resourceProvider && archive, "a batch loader needs its config provider, resource provider and archive");
}

// Raises the loader's own count and the owner's total together. It must run once per delivered
// group, or the loaded count will not meet the number announced through AddFilesToLoad.
void ConfigProviderBatchInterface::IncrementLoaded() {
    ++m_filesLoaded;
    m_owner->IncrementFilesLoaded();
}

// A known index means the setup below has already run, so later passes return here and the owner's
// totals are not raised again. Until the index is ready nothing is changed, and the next pass
// simply tries again.
bool ConfigProviderBatchInterface::EnsureIndex(std::unique_ptr<DownloadWaitHandler>& waits) {
    if (m_index != nullptr) return true;
    const CaskIndex* index = nullptr;
    if (m_resourceProvider->GetIndex(&index, *m_archive) != &DataStatus::READY || index == nullptr) return false;
    // Must be set before the wait list is made, because GroupLimit reads the highest group id
    // through m_index.
    m_index = index;
    // Sized by id, not by count: with groups 0, 3 and 7 the limit is 8, three ids are marked
    // existing, and three files are announced to the owner.
    waits = std::make_unique<DownloadWaitHandler>(int(GroupLimit()));
    for (uint32_t g : m_index->GetGroupList()) waits->SetExists(int(g));
    m_filesToLoad = int32_t(m_index->GetGroupList().size());
    m_owner->AddFilesToLoad(m_filesToLoad);
    m_owner->LoaderCounted();
    return true;
}

bool ConfigProviderBatchInterface::BeginPass(std::unique_ptr<DownloadWaitHandler>& waits) {
    // The index comes first; while it is unknown the archive is not looked for on disk.
    return EnsureIndex(waits) && m_resourceProvider->EnsureArchiveLoadedIfAvailableOnDisk(*m_archive);
}

// Tells apart two reasons to skip a group: a completed one leaves allDone alone, while one still
// waiting clears it. The flag is only ever lowered here, so the caller must set it to true before
// its loop.
bool ConfigProviderBatchInterface::Checkable(DownloadWaitHandler& waits, uint32_t group, bool& allDone) {
    if (waits.CanCheck(int(group))) return true;
    if (!waits.IsComplete(int(group))) allDone = false;
    return false;
}

// On success the packet is non-null and at least 2 bytes long, so callers read it without a check.
// The status may still be something other than READY, since only NOTLOADED is ruled out, and
// callers that care must test it.
bool ConfigProviderBatchInterface::FetchDelivered(DownloadWaitHandler& waits, uint32_t group,
                                                  shared_ptr<Packet>& packet, const DataStatus*& status,
                                                  bool& allDone) {
    status = FetchFirstFile(*m_resourceProvider, packet, *m_archive, group);
    if (Delivered(status, packet)) return true;
    waits.Request(int(group));
    allDone = false;
    return false;
}

void ConfigProviderBatchInterface::LogLoaded() const {
    const char* name = m_archive->GetLocalFileName();
    // The name can be null, and null must not reach a %s format.
    LOG_DEBUG("ConfigProvider: Loaded all data for archive: %u (%s)", m_archive->GetArchiveID(),
              name != nullptr ? name : "");
}

// ---- The group loaders ----

template <class Store>
ConfigProviderBatchLoader<Store>::ConfigProviderBatchLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                                                            const CaskArchiveSettings* archive,
                                                            std::vector<Store>& output)
    : ConfigProviderBatchInterface(owner, provider, archive), m_output(&output) {}

// The decoder is looked up once, here, so it has to be registered before the loader is created.
// m_output stays null, which is how later code recognises this form.
template <class Store>
ConfigProviderBatchLoader<Store>::ConfigProviderBatchLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                                                            const CaskArchiveSettings* archive)
    : ConfigProviderBatchInterface(owner, provider, archive),
      m_decoderInfo(owner != nullptr ? owner->GetDecoder(archive) : nullptr) {
    TVK_ASSERT_MSG(m_decoderInfo, "the archive has no decoder in its config provider");
}

// Calls ready and then deliver for one group before moving to the next, so the two callbacks can
// share captured state. An archive with no groups leaves allDone true and finishes in its first
// full pass.
template <class Store>
template <class Ready, class Deliver>
bool ConfigProviderBatchLoader<Store>::ServiceGroups(const Ready& ready, const Deliver& deliver) {
    // Without a destination nothing can be delivered (a programming error,
    // reported at construction).
    if (m_output == nullptr && m_decoderInfo == nullptr) return true;
    const bool fresh = m_index == nullptr;
    if (!BeginPass(m_waits)) return false;
    // Fresh entries: a second loader over the same array (after a reload)
    // delivers into empty ones.
    if (fresh && m_output != nullptr) m_output->assign(GroupLimit(), Store());
    const bool inOrder = m_decoderInfo != nullptr && m_decoderInfo->inOrder;
    bool allDone = true;
    for (uint32_t g : m_index->GetGroupList()) {
        if (!Checkable(*m_waits, g, allDone)) continue;
        if (!ready(g)) {
            allDone = false;
            continue;
        }
        // Tested after ready so that later groups are still requested while an earlier one is
        // missing. With groups 1, 2, 3 and an in-order decoder, if 2 is missing, 1 is delivered
        // and 3 is passed over without being marked complete; a later pass delivers 2 and then 3.
        if (!allDone && inOrder) continue;
        deliver(g);
        m_waits->Completed(int(g));
        IncrementLoaded();
        // Has to follow deliver, because the multi-file loader fetches the group's files from
        // memory during delivery.
        m_resourceProvider->DeleteCacheGroup(m_archive->GetArchiveID(), g);
    }
    if (!allDone) return false;
    // Runs in the pass that returns true. Another Service call after that would find every group
    // complete and run it again, so the loader must be dropped once it reports true.
    if (m_decoderInfo != nullptr && m_decoderInfo->completed) m_decoderInfo->completed();
    LogLoaded();
    return true;
}

// The template's members are defined in this source file, so other files link against these two
// instantiations; a new Store type needs its own line here. ServiceGroups is itself a template and
// is instantiated by the Service methods below.
template class ConfigProviderBatchLoader<Packet>;
template class ConfigProviderBatchLoader<std::vector<Packet>>;

// The packet and status filled in by the first callback are read by the second for the same group,
// which works because ServiceGroups never interleaves groups.
bool ConfigProviderMultiGroupSingleFileLoader::Service() {
    shared_ptr<Packet> packet;
    const DataStatus* status = nullptr;
    return ServiceGroups(
        [&](uint32_t g) {
            // Drops the previous group's packet, so a fetch that sets nothing cannot pass for a
            // delivery.
            packet.reset();
            bool ignored = true;  // the pass keeps its own count of what is missing
            return FetchDelivered(*m_waits, g, packet, status, ignored);
        },
        [&](uint32_t g) {
            if (m_output != nullptr) {
                Packet& entry = (*m_output)[g];
                // Each entry is filled once per load; data already present would mean a group was
                // delivered twice.
                TVK_ASSERT_MSG(entry.GetSize() == 0, "!entry.IsValid()");
                entry = Packet(packet->GetDataPtr(), packet->GetSize());
            } else if (status == &DataStatus::READY && m_decoderInfo->decode) {
                // The arguments are the group limit, the group, a file count of 1 and file index
                // 0. The last one is null because only the font metrics loader passes vector font
                // sources.
                m_decoderInfo->decode(GroupLimit(), g, 1, 0, packet, nullptr);
            }
        });
}

// Readiness is asked for the group as a whole, so delivery does not begin with only some of its
// files present. Any answer but READY requests the group again.
bool ConfigProviderMultiGroupMultiFileLoader::Service() {
    return ServiceGroups(
        [&](uint32_t g) {
            if (m_resourceProvider->GroupReady(*m_archive, g, &Priority::HIGHEST, kUrgent) == &DataStatus::READY) {
                return true;
            }
            m_waits->Request(int(g));
            return false;
        },
        [&](uint32_t g) {
            const uint32_t files = m_index->GetMaximumFileID(g);
            if (m_output != nullptr) (*m_output)[g].assign(files, Packet());
            for (uint32_t f = 0; f < files; ++f) {
                shared_ptr<Packet> packet;
                const DataStatus* status = FetchFirstFile(*m_resourceProvider, packet, *m_archive, g, f);
                // The group is in memory, so its files are answered at once.
                TVK_ASSERT_MSG(status != &DataStatus::NOTLOADED, "status != DataStatus::NOTLOADED");
                if (m_output != nullptr) {
                    // A missing file leaves its slot as an empty Packet, so the others keep their
                    // index: if file 2 is absent, file 3 is still at [g][3]. Unlike
                    // FetchDelivered, there is no minimum size, so a one-byte file is accepted.
                    if (status != &DataStatus::MISSING && packet) {
                        (*m_output)[g][f] = Packet(packet->GetDataPtr(), packet->GetSize());
                    }
                } else if (status == &DataStatus::READY && m_decoderInfo->decode) {
                    m_decoderInfo->decode(GroupLimit(), g, files, f, packet, nullptr);
                }
            }
        });
}

// ---- Font metrics ----

ConfigProviderFontMetricsLoader::ConfigProviderFontMetricsLoader(ConfigProvider* owner,
                                                                 CaskResourceProvider* provider,
                                                                 const CaskArchiveSettings* archive,
                                                                 const CaskArchiveSettings* trueTypeArchive)
    : ConfigProviderBatchInterface(owner, provider, archive), m_trueTypeArchive(trueTypeArchive) {
    TVK_ASSERT(trueTypeArchive != nullptr);
}

// The stages run in order through short-circuiting: no metrics group is decoded until every
// TrueType source has been settled. Finished stages are entered again in each pass but only skip
// over their completed groups.
bool ConfigProviderFontMetricsLoader::Service() {
    return EnsureInitialised() && PreloadVectorFontSources() && ProcessFontMetrics();
}

// Both indexes are fetched into locals and stored together. If only one is ready, no member
// changes and both are asked for again, which keeps the waits and the owner's totals from being
// set up twice.
bool ConfigProviderFontMetricsLoader::EnsureInitialised() {
    if (m_index != nullptr && m_trueTypeIndex != nullptr) return true;
    if (m_trueTypeArchive == nullptr) return false;
    const CaskIndex* own = nullptr;
    if (m_resourceProvider->GetIndex(&own, *m_archive) != &DataStatus::READY || own == nullptr) return false;
    const CaskIndex* trueType = nullptr;
    if (m_resourceProvider->GetIndex(&trueType, *m_trueTypeArchive) != &DataStatus::READY || trueType == nullptr) {
        return false;
    }
    m_index = own;
    m_trueTypeIndex = trueType;
    m_metricsWaits = std::make_unique<DownloadWaitHandler>(int(GroupLimit()));
    for (uint32_t g : m_index->GetGroupList()) m_metricsWaits->SetExists(int(g));
    // The sources are addressed by TrueType group id, so a highest id of 12 needs 13 slots even if
    // few groups exist; ids without a group stay null.
    const uint32_t trueTypeLimit = uint32_t(m_trueTypeIndex->GetHighestGroupID() + 1);
    m_trueTypeWaits = std::make_unique<DownloadWaitHandler>(int(trueTypeLimit));
    m_vectorFontSources.assign(trueTypeLimit, shared_ptr<Packet>());
    for (uint32_t t : m_trueTypeIndex->GetGroupList()) m_trueTypeWaits->SetExists(int(t));
    // Progress covers both archives: 40 metrics groups and 3 TrueType groups announce 43 files.
    m_filesToLoad = int32_t(m_index->GetGroupList().size() + m_trueTypeIndex->GetGroupList().size());
    m_owner->AddFilesToLoad(m_filesToLoad);
    m_owner->LoaderCounted();
    return true;
}

bool ConfigProviderFontMetricsLoader::PreloadVectorFontSources() {
    if (!m_resourceProvider->EnsureArchiveLoadedIfAvailableOnDisk(*m_trueTypeArchive)) return false;
    bool allDone = true;
    for (uint32_t t : m_trueTypeIndex->GetGroupList()) {
        if (!Checkable(*m_trueTypeWaits, t, allDone)) continue;
        shared_ptr<Packet> group;
        const DataStatus* status =
            m_resourceProvider->GetGroup(group, *m_trueTypeArchive, t, &Priority::HIGHEST, kUrgent, true);
        // Only NOTLOADED leads to another try. FetchDelivered is stricter, and using it here would
        // let one absent source hold back all the metrics.
        if (status == &DataStatus::NOTLOADED) {
            m_trueTypeWaits->Request(int(t));
            allDone = false;
            continue;
        }
        // A missing source is stored (empty) and counted: metrics go on without it.
        m_vectorFontSources[t] = group;
        IncrementLoaded();
        m_trueTypeWaits->Completed(int(t));
        // m_vectorFontSources holds its own shared pointer to the group, which the metrics stage
        // needs after the cache entry is gone.
        m_resourceProvider->DeleteCacheGroup(m_trueTypeArchive->GetArchiveID(), t);
    }
    return allDone;
}

bool ConfigProviderFontMetricsLoader::ProcessFontMetrics() {
    if (!m_resourceProvider->EnsureArchiveLoadedIfAvailableOnDisk(*m_archive)) return false;
    bool allDone = true;
    for (uint32_t g : m_index->GetGroupList()) {
        if (!Checkable(*m_metricsWaits, g, allDone)) continue;
        shared_ptr<Packet> packet;
        const DataStatus* status = nullptr;
        if (!FetchDelivered(*m_metricsWaits, g, packet, status, allDone)) continue;
        // Looked up for each group, so the decoder may be registered after the loader is created.
        // Without one, the group is still counted and completed, and the loader can finish.
        ConfigDecoderInfo* decoder = m_owner->GetDecoder(m_archive);
        if (decoder != nullptr && decoder->decode) decoder->decode(GroupLimit(), g, 0, g, packet, &m_vectorFontSources);
        m_resourceProvider->DeleteCacheGroup(m_archive->GetArchiveID(), g);
        IncrementLoaded();
        m_metricsWaits->Completed(int(g));
    }
    if (allDone) {
        const char* name = m_archive->GetLocalFileName();
        LOG_DEBUG("Loaded all font metric data for archive %u (%s)", m_archive->GetArchiveID(),
                  name != nullptr ? name : "");
    }
    return allDone;
}

}  // namespace tvk::game

namespace tvk::game {

// ---- Animation state machines ----

ConfigProviderAnimationStateMachineLoader::ConfigProviderAnimationStateMachineLoader(
    ConfigProvider* owner, CaskResourceProvider* provider, const CaskArchiveSettings* archive)
    : ConfigProviderBatchInterface(owner, provider, archive) {}

// Built machines collect in m_stateMachines across passes, while the wait list records which
// groups have been handled, including those that gave no machine.
bool ConfigProviderAnimationStateMachineLoader::Service() {
    if (!BeginPass(m_waits)) return false;
    bool allDone = true;
    for (uint32_t g : m_index->GetGroupList()) {
        if (!Checkable(*m_waits, g, allDone)) continue;
        shared_ptr<Packet> packet;
        const DataStatus* status = nullptr;
        if (!FetchDelivered(*m_waits, g, packet, status, allDone)) continue;
        // A description that does not build is left out: its entity animates
        // without a state system.
        Packet copy(packet->GetDataPtr(), packet->GetSize());
        shared_ptr<graphics::AnimationStateMachineProvider> machine = m_owner->BuildAnimationStateMachine(copy);
        if (machine) m_stateMachines[g] = std::move(machine);
        m_resourceProvider->DeleteCacheGroup(m_archive->GetArchiveID(), g);
        IncrementLoaded();
        m_waits->Completed(int(g));
    }
    if (!allDone) return false;
    LOG_DEBUG("ConfigProvider: Loaded all animation state machine packets!");
    // The owner gets the map in one step, after the last group. If 10 groups arrive and one does
    // not build, the count is 10 but the map has 9 entries, so a lookup must allow for an absent
    // id.
    m_owner->SetDownloadedAnimationStateMachines(m_stateMachines);
    return true;
}

// ---- Defaults ----

ConfigProviderDefaultsLoader::ConfigProviderDefaultsLoader(ConfigProvider* owner, CaskResourceProvider* provider,
                                                           const CaskArchiveSettings* archive)
    : ConfigProviderBatchInterface(owner, provider, archive) {}

// Walks the fixed GROUPS list instead of the index's group list and keeps no wait periods: every
// record not yet done is asked for in each pass.
bool ConfigProviderDefaultsLoader::Service() {
    // The index serves here only as a sign that setup has run, which limits the announcement to
    // the owner to one time.
    if (m_index == nullptr) {
        const CaskIndex* index = nullptr;
        if (m_resourceProvider->GetIndex(&index, *m_archive) != &DataStatus::READY || index == nullptr) return false;
        m_index = index;
        m_done.fill(false);
        m_filesToLoad = int32_t(GROUPS.size());
        m_owner->AddFilesToLoad(m_filesToLoad);
        m_owner->LoaderCounted();
    }
    if (!m_resourceProvider->EnsureArchiveLoadedIfAvailableOnDisk(*m_archive)) return false;
    bool allDone = true;
    for (size_t i = 0; i < GROUPS.size(); ++i) {
        if (m_done[i]) continue;
        shared_ptr<Packet> packet;
        const DataStatus* status = FetchFirstFile(*m_resourceProvider, packet, *m_archive, uint32_t(GROUPS[i]));
        // READY is required here, so a record reported as missing keeps the loader going. No
        // minimum size applies.
        if (status != &DataStatus::READY || !packet) {
            allDone = false;
            continue;
        }
        // The records read from a copy: the fetched packet may be shared with
        // the memory cache.
        Packet copy(packet->GetDataPtr(), packet->GetSize());
        ProvideDefault(GROUPS[i], copy);
        m_done[i] = true;
    }
    if (!allDone) return false;
    LogLoaded();
    return true;
}

// The count rises on entry, before the record is built, so each group must be passed in once. The
// record type selects the SetDefaults overload, and the unique_ptr hands ownership to the
// provider.
void ConfigProviderDefaultsLoader::ProvideDefault(DefaultsGroup group, Packet& packet) {
    IncrementLoaded();
    switch (group) {
        case DefaultsGroup::MAP: m_owner->SetDefaults(std::make_unique<MapDefaults>(packet)); break;
        case DefaultsGroup::GRAPHICS: m_owner->SetDefaults(std::make_unique<GraphicsDefaults>(packet)); break;
        case DefaultsGroup::AUDIO: m_owner->SetDefaults(std::make_unique<AudioDefaults>(packet)); break;
        case DefaultsGroup::WEARPOS: m_owner->SetDefaults(std::make_unique<WearposDefaults>(packet)); break;
        case DefaultsGroup::MINIMENU: m_owner->SetDefaults(std::make_unique<MiniMenuDefaults>(packet)); break;
        case DefaultsGroup::SKILL: m_owner->SetDefaults(std::make_unique<SkillDefaults>(packet)); break;
        case DefaultsGroup::WORLDMAP: m_owner->SetDefaults(std::make_unique<WorldMapDefaults>(packet)); break;
        case DefaultsGroup::CUSTOMIZATION:
            m_owner->SetDefaults(std::make_unique<CustomizationDefaults>(packet));
            break;
        // Reached when a group has no case above. A new defaults group needs both a case here and
        // an entry in GROUPS; with the case alone it would never be fetched.
        default: TVK_ASSERT_ALWAYS("unknown defaults group %u", unsigned(group)); break;
    }
}

}  // namespace tvk::game
