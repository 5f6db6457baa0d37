#pragma once
// Builds a fixture cache from its source description, in memory first and
// then on disk in two forms:
//   <out>/served/<archive>/<group>  every stored container the asset server
//                                   hands out: groups, the indexes as
//                                   255/<archive>, the master index as 255/255
//   <out>/store/<archive>/<group>   the same archives for the newer store:
//                                   groups, format-7 indexes, master index
//   <out>/cache/                    a ready disk cache: "main_file_cache.dat2"
//                                   and "main_file_cache.idx<N>" (indexes in
//                                   idx255), for tests that start warm
// Nothing is written unless the whole fixture was built.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "cachegen/fixture_source.h"

namespace tvk::cachegen {

// (archive, group) of a stored container; indexes are (255, archive), the
// master index (255, 255).
using StoredKey = std::pair<uint8_t, uint16_t>;
using StoredContainers = std::map<StoredKey, Bytes>;

struct Fixture {
    StoredContainers stored;
    // The same archives in the newer store's form (format-7 indexes, an
    // unsigned master index), as the test world's store server serves them.
    StoredContainers store;
    // The disk cache files by name.
    std::map<std::string, Bytes> cacheFiles;
};

Fixture BuildFixture(const FixtureSource& source);

// Writes <out>/served and <out>/cache (out is created; files already there are
// replaced). False with error naming the path that failed.
bool WriteFixture(const Fixture& fixture, const std::string& out, std::string& error);

// Reads back a served folder written by WriteFixture.
bool ReadServedFolder(const std::string& served, StoredContainers& out, std::string& error);

// Reads the description file, builds and writes; error names the entry or
// path at fault and nothing is written then.
bool BuildFixtureFromFile(const std::string& description, const std::string& out, std::string& error);

}  // namespace tvk::cachegen
