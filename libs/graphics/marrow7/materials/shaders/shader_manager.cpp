/*
 * Turns a request for a shader type, effect list and vertex layout into a shared program.
 * GetShader hashes the request and looks in the sorted m_cache; on a miss LoadShader writes both
 * stage texts and either reuses a shader with the same source hash or builds one. A second path
 * carries permutations between runs: Destroy writes the recently used ones to the store,
 * StartShaderPreload reads them back, and PreloadShaders sends one per call through GetShader.
 * Reloading, device loss and the statistics walk the same cache. Initialise must supply the effect
 * manager first, since reload, rebuild and preload do nothing without it.
 */
#include "graphics/marrow7/materials/shaders/shader_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/filesystem/file_system.h"
#include "hal/settings/system_settings.h"
#include "hal/time/date_tools.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"
#include "tvl/serialise/data_serialise.h"
#include "tvl/string/base64.h"
#include "tvl/string/hash_combine.h"

namespace tvk::graphics {

namespace {

// Given to DataSerialise both when writing and when reading records, so the two directions agree
// on byte order.
constexpr bool HOST_IS_BIG_ENDIAN = std::endian::native == std::endian::big;

// The built-in list: a header in this format with no records and no build's
// date. It fails the checks, so a run without a preload file of its own
// build preloads nothing and builds shaders on first use.
const char* const DEFAULT_PERMUTATIONS = "QAMAAAAAAAAAAAAAAAA=";

}  // namespace

// One capacity sizes all three lists. Up to that many keys, inserting into m_cache moves entries
// but does not reallocate.
ShaderManager::ShaderManager(unsigned long capacity) : m_defaultPermutations(DEFAULT_PERMUTATIONS) {
    m_cache.reserve(capacity);
    m_reloadQueue.reserve(capacity);
    m_preloadList.reserve(capacity);
}

// Destroy may have run already; the store is then null and the cache empty, so this second call
// writes no file.
ShaderManager::~ShaderManager() { Destroy(); }

// Accepts a name only if it stays a single path component: "arena" passes, while "", ".", "a..b",
// "a/b" and "C:" are refused.
bool ShaderManager::IsSafeFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find("..") != std::string::npos) return false;
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, are not negative and do
    // not fall under the control character test.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

bool ShaderManager::InitialisePreloadFromDisk(const SystemSettings* settings) {
    if (settings == nullptr) return false;
    return InitialisePreloadFromDisk(std::string(settings->GetModeGame().name));
}

// On refusal m_preloadStore stays as it was. If no store was opened before, StartShaderPreload
// falls back to the default list and Destroy saves nothing.
bool ShaderManager::InitialisePreloadFromDisk(const std::string& gameModeName) {
    // The name becomes a folder of a file written at shut-down.
    if (!IsSafeFolderName(gameModeName)) {
        LOG_WARN("Shader preload list not used: game mode name \"%s\" is no folder name", gameModeName.c_str());
        return false;
    }
    m_preloadStore = FileSystem::NewFileSystem(Filename(PRELOAD_STORE_NAME), 0, gameModeName, false);
    return bool(m_preloadStore);
}

// Compile flags and pass are not part of the key, so a cached shader is returned whatever values a
// later request gives for them. The order of the three combines has to stay the same for all
// callers, since GetShader finds entries by this value alone.
uint64_t ShaderManager::Key(ShaderType type, const EffectList& list, uint32_t declarationHash) {
    uint64_t key = 0;
    hash_combine(key, list.GetEffectListHash());
    hash_combine(key, uint64_t(uint32_t(type)));
    hash_combine(key, uint64_t(declarationHash));
    return key;
}

// Keeps m_cache sorted by key, which the binary search depends on. With keys 10 and 30 present,
// asking for 20 stops at 30 and inserts an empty entry before it. The reference points into the
// vector, so the next insertion can invalidate it.
shared_ptr<Shader>& ShaderManager::Find(uint64_t key) {
    auto at = std::lower_bound(m_cache.begin(), m_cache.end(), key,
                               [](const Entry& entry, uint64_t k) { return entry.first < k; });
    if (at == m_cache.end() || at->first != key) at = m_cache.insert(at, Entry(key, shared_ptr<Shader>()));
    return at->second;
}

// Callers that keep the shader should copy the shared_ptr, because the returned reference lasts
// only until another key is inserted or the cache is cleared. A null declaration counts as layout
// hash 0.
shared_ptr<Shader>& ShaderManager::GetShader(ShaderType type, const EffectManager& effects, const EffectList& list,
                                             const render::VertexDeclaration* declaration, uint8_t compileFlags,
                                             int pass) {
    const uint64_t key = Key(type, list, declaration != nullptr ? declaration->hash() : 0);
    shared_ptr<Shader>& entry = Find(key);
    // An entry left empty by a refused request fails this test, so the same request is tried again
    // each time it is made.
    if (entry) return entry;
    return LoadShader(entry, type, effects, list, declaration, compileFlags, pass);
}

// Fills an entry that Find has just returned. Nothing here may insert into m_cache, or the entry
// reference would dangle before it is assigned.
shared_ptr<Shader>& ShaderManager::LoadShader(shared_ptr<Shader>& entry, ShaderType type, const EffectManager& effects,
                                              const EffectList& list, const render::VertexDeclaration* declaration,
                                              uint8_t compileFlags, int pass) {
    // Stands in for "no shader" because the function returns a reference. It is reset before each
    // return since a caller could have assigned to it through that reference.
    static shared_ptr<Shader> s_none;
    if (type < 0 || type >= SHADER_TYPE_COUNT) {
        TVK_ASSERT(type >= 0 && type < SHADER_TYPE_COUNT);
        s_none.reset();
        return s_none;
    }
    const ShaderTypeValue& pair = *type;
    // Both texts are written in full on each miss, before any reuse is possible, because the
    // source hash is taken from the finished texts.
    const std::string vertexText = pair.m_vertexSource->GetSource(effects, list);
    const std::string pixelText = pair.m_pixelSource->GetSource(effects, list);
    // An invalid request builds nothing (after its assertion).
    if (!Shader::ValidateShader(type, *pair.m_vertexSource, *pair.m_pixelSource, list, declaration, vertexText)) {
        s_none.reset();
        return s_none;
    }
    // Different effect lists can give identical texts, since a source writes defines only for
    // effects it knows. Hashing the texts lets such requests share one program where their keys
    // differ.
    const uint64_t sourceHash = Shader::SourceHash(vertexText, pixelText);
    // Finding the entry again: the scan below must not see it as a match.
    for (const Entry& other : m_cache) {
        if (!other.second || other.second->GetSourceHash() != sourceHash) continue;
        const shared_ptr<Shader> shared = other.second;
        // A reused program may have been built for another effect list, so its constant buffers
        // are bound for this list too. That needs a ready program; with the same list there is
        // nothing new to bind.
        if (shared->GetEffects() != list && shared->GetProgram().IsReady()) {
            effects.BindConstBufferToShader(shared->GetProgram(), list);
        }
        entry = shared;
        return entry;
    }
    entry = tvk::make_shared<Shader>(type, vertexText, pixelText, sourceHash, list, declaration, effects, compileFlags, pass);
    // Counts shaders built, not requests: reusing a shader under a second key returns earlier and
    // leaves the count alone.
    ++m_createdCount;
    return entry;
}

// Reloads one queued shader per call to spread the cost over frames. With three queued, the third
// call raises the position to 3, which equals the size, so the queue is emptied and the position
// returns to 0.
void ShaderManager::MainLogic() {
    if (m_reloadQueue.empty() || m_effectManager == nullptr) return;
    m_reloadQueue[m_reloadPosition]->ReloadProgramFromSource(*m_effectManager, SHADER_RELOAD_UNTIL_COMPILED);
    if (++m_reloadPosition >= m_reloadQueue.size()) {
        m_reloadQueue.clear();
        m_reloadPosition = 0;
    }
}

// In SHADER_RELOAD_UNTIL_COMPILED mode this only fills the queue and leaves the work to MainLogic;
// other modes reload everything before returning. Without an effect manager the queue also stays,
// and MainLogic waits until one is set.
void ShaderManager::ReloadShadersFromSource(ShaderReloadMode mode) {
    // Must come before any reload, or the shaders would be rebuilt from library text that is still
    // cached.
    shadersourceprovider::ClearResourceCache();
    m_reloadQueue.clear();
    m_reloadPosition = 0;
    for (const Entry& entry : m_cache) {
        if (entry.second) m_reloadQueue.push_back(entry.second);
    }
    if (mode == SHADER_RELOAD_UNTIL_COMPILED || m_effectManager == nullptr) return;
    for (const shared_ptr<Shader>& shader : m_reloadQueue) shader->ReloadProgramFromSource(*m_effectManager, mode);
    m_reloadQueue.clear();
    m_reloadPosition = 0;
}

// Counterpart of DestroyRenderingResources: the cache entries survive a device loss, so programs
// are remade from the text each Shader holds, without new lookups.
void ShaderManager::CreateRenderingResources() {
    if (m_effectManager == nullptr) return;
    for (const Entry& entry : m_cache) {
        if (entry.second) entry.second->RebuildProgramFromInternalSource(*m_effectManager);
    }
}

void ShaderManager::DestroyRenderingResources() {
    for (const Entry& entry : m_cache) {
        if (entry.second) entry.second->DestroyProgram();
    }
    // Pending reloads are dropped with the programs they were meant for; position and queue are
    // always reset together, as MainLogic indexes one with the other.
    m_reloadQueue.clear();
    m_reloadPosition = 0;
    m_createdCount = 0;
}

void ShaderManager::Clear() {
    m_cache.clear();
    m_reloadQueue.clear();
    m_reloadPosition = 0;
    m_createdCount = 0;
}

// The list has to be saved before the programs go, because SerialisePermutations reads each
// program's vertex layout and last use time. An empty cache writes nothing, so an earlier saved
// list is not replaced by an empty one.
void ShaderManager::Destroy() {
    if (m_preloadStore && !m_cache.empty()) {
        Packet packet;
        SerialisePermutations(packet);
        filesystem::ByteArray bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
        m_preloadStore->WriteFile(
            Filename(PRELOAD_FILE_NAME), bytes, false,
            [](const Filename& name) { LOG_DEBUG("Shader preload list saved to %s", name.c_str()); },
            [](const Filename& name, int code, const char* text) {
                LOG_WARN("Failed to save %s shader preload list to %s (%d: %s)", PRELOAD_FILE_NAME, name.c_str(), code,
                         text != nullptr ? text : "");
            });
    }
    DestroyRenderingResources();
    Clear();
    m_preloadStore.reset();
}

// Collects the records first and writes afterwards, because the header holds their count and some
// entries are left out.
void ShaderManager::SerialisePermutations(Packet& packet) const {
    const float now = FrameTime::GetSecondsSinceProgramStart();
    const render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr();
    std::vector<ShaderPermutation> records;
    records.reserve(m_cache.size());
    // A shader several keys share is one record: its program has one layout.
    std::set<const Shader*> written;
    for (const Entry& entry : m_cache) {
        // insert reports false for a pointer already in the set, so the first key in cache order
        // stands for a shared shader.
        if (!entry.second || !written.insert(entry.second.get()).second) continue;
        const Shader& shader = *entry.second;
        const uint32_t declarationHash = shader.GetProgram().GetVertexDecl().hash();
        // The next run finds the layout through this hash alone, so a layout the declaration
        // manager does not know could not be resolved there.
        if (declarations == nullptr || declarations->GetVertexDeclaration(declarationHash) == nullptr) continue;
        const float seconds = now - shader.GetProgram().GetLastUsedTimeSeconds();
        if (seconds > MAX_SECONDS_SINCE_LAST_USE) continue;
        TVK_ASSERT_MSG(seconds >= 0.0f, "We shouldn't have any shaders that have last been used in the future...");
        ShaderPermutation record;
        record.m_type = uint8_t(shader.GetType());
        record.m_effects = shader.GetEffects();
        record.m_declarationHash = declarationHash;
        // The age limit of 43200 seconds fits in 16 bits, whose maximum is 65535. Fractions are
        // cut off, so 12.9 is stored as 12, and a negative age becomes 0.
        record.m_secondsSinceLastUse = uint16_t(std::max(seconds, 0.0f));
        records.push_back(record);
    }
    // The header is 1 + 1 + 8 + 4 = 14 bytes and a record 1 + 8 + 8 + 4 + 2 = 23, so two records
    // take 60 bytes. Both constants must follow any change to the fields written below.
    packet.Reserve(PERMUTATION_HEADER_SIZE + PERMUTATION_RECORD_SIZE * records.size());
    packet.SetPos(0);
    packet.p1(PERMUTATION_FORMAT_VERSION);
    packet.p1(PERMUTATION_BINARY_TYPE);
    packet.p8(int64_t(datetools::GetCompilationDate()));
    packet.p4(uint32_t(records.size()));
    DataSerialise<Packet> out(&packet, HOST_IS_BIG_ENDIAN);
    for (const ShaderPermutation& record : records) {
        // Field order and widths must match the reads in DeserialisePermutations; a change to the
        // layout also calls for a new format version.
        out << record.m_type << record.m_effects.GetWord(0) << record.m_effects.GetWord(1) << record.m_declarationHash
            << record.m_secondsSinceLastUse;
    }
}

// Produces the same bytes as the saved file, but as Base64 text.
void ShaderManager::SerialisePermutationsToString(std::ostream& stream) const {
    Packet packet;
    SerialisePermutations(packet);
    std::string text;
    Base64::Instance().EncodeAlt(text, packet.GetDataPtr(), size_t(packet.GetSize()));
    stream << text;
}

// Checks the whole header before touching the list, so a refused packet leaves it unchanged.
// Accepted records are appended to what the list already holds.
bool ShaderManager::DeserialisePermutations(std::vector<ShaderPermutation>& list, Packet& packet) const {
    // Starts from the beginning wherever the packet was left, so one that has just been written
    // can be read back.
    packet.SetPos(0);
    const unsigned version = packet.g1();
    if (version != PERMUTATION_FORMAT_VERSION) {
        LOG_DEBUG("Not preloading shaders because DeserialisePermutations is being given version %d instead of %d",
                  int(version), int(PERMUTATION_FORMAT_VERSION));
        return false;
    }
    const unsigned binaryType = packet.g1();
    if (binaryType != PERMUTATION_BINARY_TYPE) {
        LOG_DEBUG("Not preloading shaders because DeserialisePermutations is being given binary type %d instead of %d",
                  int(binaryType), int(PERMUTATION_BINARY_TYPE));
        return false;
    }
    const uint64_t date = packet.g8();
    // Ties a list to the build that wrote it, since type numbers and effect bits have meaning only
    // against that build's tables.
    if (!packet.Ok() || int64_t(date) != int64_t(datetools::GetCompilationDate())) {
        LOG_DEBUG("Not preloading shaders because DeserialisePermutations is being given different C++ compilation date");
        return false;
    }
    const uint32_t count = packet.g4();
    if (!packet.Ok() || count == 0) {
        LOG_DEBUG("Not preloading shaders because DeserialisePermutations is being given %u elements!", unsigned(count));
        return false;
    }
    // Computed in 64 bits because a large 32-bit count times 23 would wrap and pass the size test.
    // A count of 2 needs 46 bytes after the header; extra bytes at the end are tolerated. The test
    // precedes the reserve, so the count cannot ask for more memory than the data justifies.
    const uint64_t expected = uint64_t(count) * PERMUTATION_RECORD_SIZE;
    if (packet.GetSize() - packet.GetPos() < expected) {
        LOG_DEBUG("Decoded data different than expected (%llu bytes of records expected, %llu present)",
                  static_cast<unsigned long long>(expected),
                  static_cast<unsigned long long>(packet.GetSize() - packet.GetPos()));
        return false;
    }
    list.reserve(list.size() + count);
    DataSerialise<Packet> in(&packet, HOST_IS_BIG_ENDIAN);
    for (uint32_t i = 0; i < count; ++i) {
        ShaderPermutation record;
        uint64_t low = 0;
        uint64_t high = 0;
        in >> record.m_type >> low >> high >> record.m_declarationHash >> record.m_secondsSinceLastUse;
        record.m_effects = EffectList::FromWords(low, high);
        list.push_back(record);
    }
    return true;
}

// The built-in text goes through the same checks as a file; preloading is switched on only if they
// pass.
bool ShaderManager::UseDefaultPermutations() {
    std::vector<uint8_t> bytes;
    if (!Base64::Instance().DecodeString(bytes, m_defaultPermutations)) return false;
    Packet packet(bytes);
    if (!DeserialisePermutations(m_preloadList, packet)) return false;
    m_preloading = true;
    return true;
}

void ShaderManager::AcceptPreloadData(const std::string& fileName, Packet& packet) {
    if (DeserialisePermutations(m_preloadList, packet)) {
        LOG_DEBUG("Shader preload list loaded from %s", fileName.c_str());
        m_preloading = true;
    } else {
        LOG_DEBUG("Shader preload list loaded from %s failed deserialisation, so using defaults", fileName.c_str());
        UseDefaultPermutations();
    }
}

// Only asks for the list; PreloadShaders does nothing until an accepted list sets m_preloading. A
// missing store, a failed read and a refused file all end in UseDefaultPermutations.
void ShaderManager::StartShaderPreload() {
    LOG_DEBUG("Starting Shader Pre-load");
    if (!m_preloadStore) {
        UseDefaultPermutations();
        return;
    }
    // The store answers inside FileSystem::Service on the render thread, the
    // thread that calls PreloadShaders, so the list needs no lock.
    m_preloadStore->ReadFile(
        Filename(PRELOAD_FILE_NAME),
        [this](const Filename& name, filesystem::DataArray bytes) {
            Packet packet(bytes.data(), bytes.size());
            AcceptPreloadData(name.c_str(), packet);
        },
        [this](const Filename& name, int code, const char* text) {
            LOG_WARN("Failed to load %s shader preload list at %s (%d: %s), so using defaults", PRELOAD_FILE_NAME,
                     name.c_str(), code, text != nullptr ? text : "");
            UseDefaultPermutations();
        });
}

// Handles at most one record per call, and a skipped record uses up that call.
void ShaderManager::PreloadShaders() {
    if (!m_preloading || m_preloadPosition >= m_preloadList.size() || m_effectManager == nullptr) return;
    const float now = FrameTime::GetSecondsSinceProgramStart();
    // Advancing before the checks means a record that fails one is passed over rather than retried
    // each frame.
    const ShaderPermutation record = m_preloadList[m_preloadPosition++];
    if (record.m_type >= SHADER_TYPE_COUNT) {
        LOG_DEBUG("PreloadShaders is expecting a shader type of %d to exist!  Skipping load.", int(record.m_type));
        return;
    }
    // A record of another build's lists would stop on the validation's
    // assertion: such a record is skipped instead.
    if (!Shader::IsValidRequest(ShaderType(record.m_type), record.m_effects)) {
        LOG_DEBUG("PreloadShaders skips a permutation of shader type %d that its sources do not allow",
                  int(record.m_type));
        return;
    }
    const render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr();
    const render::VertexDeclaration* declaration =
        declarations != nullptr ? declarations->GetVertexDeclaration(record.m_declarationHash) : nullptr;
    if (declaration == nullptr) {
        LOG_DEBUG("ShaderManager couldn't get a vertex declaration from the stored hash, so we shouldn't try and "
                  "preload this shader.");
        return;
    }
    shared_ptr<Shader>& shader =
        GetShader(ShaderType(record.m_type), *m_effectManager, record.m_effects, declaration, 1, -1);
    // Backdates the use so that ages add up across runs. A record aged 100 seconds, loaded at
    // second 5, gets a last use of -95; if it is still unused at second 60, it is saved with an
    // age of 155.
    if (shader) shader->GetProgram().SetLastUsedTimeSeconds(now - float(record.m_secondsSinceLastUse));
}

// Entries that share a shader collapse to one pointer here. The pointers are borrowed from the
// cache and do not keep the shaders alive.
std::set<const Shader*> ShaderManager::GetUniqueShaders() const {
    std::set<const Shader*> unique;
    for (const Entry& entry : m_cache) {
        if (entry.second) unique.insert(entry.second.get());
    }
    return unique;
}

uint32_t ShaderManager::UniqueShaderCount() const { return uint32_t(GetUniqueShaders().size()); }

// Counts cache entries, so a shader held under three keys adds three; empty entries add nothing.
unsigned ShaderManager::CountShadersOfType(ShaderType type) const {
    unsigned count = 0;
    for (const Entry& entry : m_cache) count += entry.second && entry.second->GetType() == type;
    return count;
}

unsigned ShaderManager::CountShadersOfTypeUsingEffect(ShaderType type, EffectType effect) const {
    unsigned count = 0;
    for (const Entry& entry : m_cache) {
        // The effects tested are those the shader was built with, which can differ from the list
        // of the key that reuses it.
        count += entry.second && entry.second->GetType() == type && entry.second->GetEffects().Contains(effect);
    }
    return count;
}

// Colours each effect by how evenly it splits the type's cached permutations, which shows the
// effects that multiply them most.
void ShaderManager::AppendPermutationHTML(std::ostream& stream, ShaderType type, const EffectList& bits,
                                          bool hideUnused) const {
    const unsigned total = CountShadersOfType(type);
    const ShaderTypeValue& pair = *type;
    bool first = true;
    for (int i = 0; i < EFFECT_TYPE_COUNT; ++i) {
        const EffectType effect = EffectType(i);
        if (!bits.Contains(effect)) continue;
        if (!first) stream << ' ';
        first = false;
        const unsigned using_ = CountShadersOfTypeUsingEffect(type, effect);
        double d = total != 0 ? double(using_) / double(total) : 0.0;
        // Folds the share around one half, as an effect in nearly all permutations splits them as
        // little as one in nearly none. Of 10 permutations, 5 give 0.5 and red, 3 give 0.3 and
        // orange, 9 give 0.1 and green, and 10 give 0 and black.
        if (d > 0.5) d = 1.0 - d;
        const char* colour = d > 0.4 ? "red" : d > 0.2 ? "orange" : d > 0.001 ? "green" : "black";
        // Black is the only colour starting with b, so this hides effects used by no permutation
        // and also those used by all of them.
        if (hideUnused && colour[0] == 'b') continue;
        stream << "<font color=\"" << colour << "\" title=\"" << using_ << " / " << total << "\">"
               << EffectTypeStrings[i];
        const auto lists = [&](const ShaderSource& source) {
            return (source.GetMandatoryEffects() | source.GetOptionalEffects()).Contains(effect);
        };
        if (lists(*pair.m_pixelSource)) stream << " (F)";
        if (lists(*pair.m_vertexSource)) stream << " (V)";
        stream << "</font>";
    }
}

// Appends to the text already in out, in effect number order, and leaves out requested effects the
// source does not list.
void ShaderManager::AppendPermutationStr(std::string& out, const EffectList& bits, bool, const ShaderSource& source) {
    const EffectList listed = source.GetMandatoryEffects() | source.GetOptionalEffects();
    for (int i = 0; i < EFFECT_TYPE_COUNT; ++i) {
        if (bits.Contains(EffectType(i)) && listed.Contains(EffectType(i))) {
            out += '_';
            out += EffectTypeStrings[i];
        }
    }
}

}  // namespace tvk::graphics
