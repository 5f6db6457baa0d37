#pragma once
// The stores the kill test drives. Each has a child side, which writes
// through the store's own API without pause and reports on stdout, one line
// "<key> <version>" each, every write the store has reported committed; and a
// checking side, which reopens the store after the kill and compares it with
// those reports.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvk::killtest {

// Every version of a key has its own bytes, with the key and the version in
// the first eight, so a check tells a missing, an older and a garbled value
// apart.
std::vector<uint8_t> ValueBytes(uint32_t key, uint32_t version, size_t maxSize);

struct CheckResult {
    uint64_t checked = 0;
    uint64_t lost = 0;     // reported committed, not there or older
    uint64_t garbled = 0;  // there, but not the bytes of any version
    uint64_t resets = 0;   // the whole file damaged or gone
    std::vector<std::string> examples;  // the first few faults, for the log
};

class Store {
public:
    virtual ~Store() = default;
    virtual const char* Name() const = 0;
    // The child: never returns (the parent kills it). firstVersion grows
    // from round to round so that every write of a key has a new version.
    [[noreturn]] virtual void RunChild(const std::string& folder, uint32_t firstVersion, uint32_t seed) = 0;
    // Reports: key to the last version reported committed.
    virtual CheckResult Check(const std::string& folder, const std::map<uint32_t, uint32_t>& committed) = 0;
};

// "settings", "blob", "disk" or "classic"; null for any other name.
Store* FindStore(const std::string& name);
const std::vector<std::string>& StoreNames();

}  // namespace tvk::killtest
