/*
 * Packs a parsed description into stored containers and moves them to and from disk. The source
 * archives are packed twice: once into the classic containers, from which the disk cache is then
 * derived, and once into the newer store's form. The classic pass relies on archives sorted by id.
 * Checksums are taken over finished containers, so groups are packed before their index and the
 * indexes before the master index.
 */
#include "cachegen/fixture_builder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/disk_cache_encoder.h"
#include "cachegen/index_encoder.h"

namespace tvk::cachegen {

namespace {

constexpr uint8_t kIndexes = 255;

// The files are joined in the order given, packed, and enciphered last, so a checksum taken of the
// result covers the enciphered bytes.
Bytes StoredGroup(const SourceGroup& g) {
    std::vector<Bytes> files;
    for (const SourceFile& f : g.files) files.push_back(f.data);
    Bytes container = EncodeContainer(g.compression, ChunkGroupFiles(files, g.chunks));
    if (g.key) container = EncipherContainer(container, *g.key);
    return container;
}

// Creates each prefix that ends at a slash or at the end of the path: "a/b" makes "a", then "a/b".
// The search starts at 1, so the leading slash of an absolute path is not tried as a folder of its
// own. A name that exists already is accepted.
bool MakeFolder(const std::string& path, std::string& error) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create the folder \"" + part + "\"";
            return false;
        }
    }
    return true;
}

bool WriteWhole(const std::string& path, const Bytes& data, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Closing flushes buffered bytes and can fail by itself, so its result counts too. It runs
    // after a short write as well, to release the handle.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write \"" + path + "\"";
    return ok;
}

// Whole decimal numbers only ("12", not "12.tmp").
bool Number(const char* text, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    // strtol skips leading blanks and takes a sign, hence the test of the first character, which
    // also turns away "." and "..". out is set even when the answer is false.
    return *text >= '0' && *text <= '9' && *end == 0 && out >= 0 && out <= high;
}

// The disk cache of every stored container but the master index, each chain
// in consecutive sectors in key order.
std::map<std::string, Bytes> DiskCache(const StoredContainers& stored) {
    std::vector<Bytes> chains;
    std::map<uint8_t, Bytes> indexFiles;
    uint32_t sector = 1;
    for (const auto& [key, container] : stored) {
        if (key.first == kIndexes && key.second == kIndexes) continue;  // always asked of the server
        Bytes chain = SectorChain(key.first, key.second, container, sector);
        Bytes& index = indexFiles[key.first];
        // Entries take 6 bytes, and that of group n starts at n * 6, so skipped ids are filled
        // with zeros. With groups 0 and 3, the index grows from 6 to 18 bytes before the second
        // entry is added. This needs the ascending key order of the map.
        if (index.size() < size_t(key.second) * 6) index.resize(size_t(key.second) * 6, 0);
        const Bytes entry = IndexEntry(uint32_t(container.size()), sector);
        index.insert(index.end(), entry.begin(), entry.end());
        // At 520 bytes to a sector, a chain of 1040 bytes moves the start of the next one by two.
        sector += uint32_t(chain.size() / 520);
        chains.push_back(std::move(chain));
    }
    std::map<std::string, Bytes> files;
    files["main_file_cache.dat2"] = DataFileImage(chains);
    for (auto& [archive, index] : indexFiles) files["main_file_cache.idx" + std::to_string(archive)] = std::move(index);
    return files;
}

}  // namespace

Fixture BuildFixture(const FixtureSource& source) {
    Fixture fixture;
    std::vector<MasterEntry> master;
    // The classic form leaves out the newer store's own archives.
    std::vector<const SourceArchive*> classic;
    for (const SourceArchive& a : source.archives)
        if (!a.newerStoreOnly) classic.push_back(&a);
    // The last archive has the highest id because the source list is sorted. With no classic
    // archive the -1 skips the loop, and the master index is encoded from an empty list.
    const int32_t highest = classic.empty() ? -1 : classic.back()->id;
    auto next = classic.begin();
    // The master index lists every archive up to the highest; one the
    // description leaves out has an empty index.
    for (int32_t a = 0; a <= highest; ++a) {
        SourceArchive empty;
        empty.id = a;
        const SourceArchive& archive = next != classic.end() && (*next)->id == a ? **next++ : empty;
        IndexLayout layout;
        layout.format = archive.indexFormat;
        layout.version = archive.indexVersion;
        layout.names = archive.names;
        for (const SourceGroup& g : archive.groups) {
            Bytes container = StoredGroup(g);
            IndexGroup entry;
            entry.id = g.id;
            entry.nameHash = g.name ? NameHash(*g.name) : 0;
            entry.crc = Crc32(container);
            entry.version = g.version;
            // Emptied first, so the list holds exactly the group's own files whatever a new entry
            // starts with.
            entry.files.clear();
            for (const SourceFile& f : g.files) entry.files.push_back({f.id, f.name ? NameHash(*f.name) : 0});
            layout.groups.push_back(std::move(entry));
            fixture.stored[{uint8_t(a), uint16_t(g.id)}] = std::move(container);
        }
        Bytes index = EncodeContainer(archive.indexCompression, EncodeIndex(layout));
        master.push_back({Crc32(index), layout.version});
        fixture.stored[{kIndexes, uint16_t(a)}] = std::move(index);
    }
    fixture.stored[{kIndexes, kIndexes}] = EncodeMasterIndex(master);
    fixture.cacheFiles = DiskCache(fixture.stored);

    std::map<uint8_t, CaskBuiltArchive> built;
    std::map<uint8_t, CaskFixtureArchive> newer;
    for (const SourceArchive& archive : source.archives) {
        CaskFixtureArchive a;
        a.indexVersion = uint32_t(archive.indexVersion);
        a.indexCompression = archive.indexCompression;
        for (const SourceGroup& g : archive.groups) {
            CaskFixtureGroup group;
            group.id = uint32_t(g.id);
            group.version = g.version;
            group.compression = g.compression;
            group.fileIds.clear();
            for (const SourceFile& f : g.files) {
                group.fileIds.push_back(uint32_t(f.id));
                group.files.push_back(f.data);
            }
            a.groups.push_back(std::move(group));
        }
        // Built before the description is moved into the other map; the newer master index is made
        // from both.
        built[uint8_t(archive.id)] = BuildCaskArchive(a);
        newer[uint8_t(archive.id)] = std::move(a);
    }
    for (const auto& [id, archive] : built) {
        for (const auto& [group, container] : archive.containers) fixture.store[{id, uint16_t(group)}] = container;
        fixture.store[{kIndexes, id}] = archive.indexContainer;
    }
    fixture.store[{kIndexes, kIndexes}] = EncodeCaskMasterIndexOf(built, newer, false);
    return fixture;
}

bool WriteFixture(const Fixture& fixture, const std::string& out, std::string& error) {
    const std::string cache = out + "/cache";
    // Making this folder first also creates out itself.
    if (!MakeFolder(cache, error)) return false;
    // The pairs hold pointers, so the container maps are not copied.
    for (const auto& [name, containers] : {std::pair{"/served", &fixture.stored}, std::pair{"/store", &fixture.store}}) {
        const std::string top = out + name;
        if (!MakeFolder(top, error)) return false;
        for (const auto& [key, container] : *containers) {
            const std::string folder = top + "/" + std::to_string(key.first);
            if (!MakeFolder(folder, error) || !WriteWhole(folder + "/" + std::to_string(key.second), container, error)) {
                return false;
            }
        }
    }
    for (const auto& [name, bytes] : fixture.cacheFiles) {
        if (!WriteWhole(cache + "/" + name, bytes, error)) return false;
    }
    return true;
}

// Collects into a local map and hands it over at the end, so out keeps its contents on failure.
// Names that are no number in range are passed over, and so are archive entries that cannot be
// opened as folders.
bool ReadServedFolder(const std::string& served, StoredContainers& out, std::string& error) {
    DIR* top = ::opendir(served.c_str());
    if (top == nullptr) {
        error = "cannot open the folder \"" + served + "\"";
        return false;
    }
    StoredContainers read;
    bool ok = true;
    while (dirent* a = ::readdir(top)) {
        long archive = 0;
        if (!Number(a->d_name, 255, archive)) continue;
        const std::string folder = served + "/" + a->d_name;
        DIR* groups = ::opendir(folder.c_str());
        if (groups == nullptr) continue;
        while (dirent* g = ::readdir(groups)) {
            long group = 0;
            if (!Number(g->d_name, 65535, group)) continue;
            Bytes& container = read[{uint8_t(archive), uint16_t(group)}];
            if (!ReadFileBytes(folder + "/" + g->d_name, container)) {
                error = "cannot read \"" + folder + "/" + g->d_name + "\"";
                ok = false;
                break;
            }
        }
        ::closedir(groups);
        if (!ok) break;
    }
    ::closedir(top);
    if (ok && read.count({kIndexes, kIndexes}) == 0) {
        error = "\"" + served + "\" holds no master index (255/255)";
        ok = false;
    }
    if (ok) out = std::move(read);
    return ok;
}

bool BuildFixtureFromFile(const std::string& description, const std::string& out, std::string& error) {
    FixtureSource source;
    if (!ReadFixtureSourceFile(description, source, error)) return false;
    return WriteFixture(BuildFixture(source), out, error);
}

}  // namespace tvk::cachegen
