#pragma once
// Named zones that GPU memory is charged to. Code opens a zone for a scope
// with ScopedGPUMemoryZone; zones nest per thread into one tree below the
// root zone ("RootZone"), and the same name under the same parent is always
// the same zone. The render device owns the monitor and guards it; zones
// live as long as the device.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tvk::render {

// Bytes per type name ("Texture2D", "VertexBuffer", ...), in name order. An
// entry once made stays, possibly at 0.
struct ZoneObjectMemory {
    uint64_t m_size = 0;
};
using ObjectMemoryMap = std::map<std::string, ZoneObjectMemory>;

class GPUMemoryAllocatorZone {
public:
    explicit GPUMemoryAllocatorZone(const char* name) : m_name(name) {}
    GPUMemoryAllocatorZone(GPUMemoryAllocatorZone&&) = default;
    GPUMemoryAllocatorZone(const GPUMemoryAllocatorZone&) = delete;
    GPUMemoryAllocatorZone& operator=(const GPUMemoryAllocatorZone&) = delete;

    const std::string& GetName() const { return m_name; }
    GPUMemoryAllocatorZone* GetParent() const { return m_parent; }
    GPUMemoryAllocatorZone* GetFirstChild() const { return m_firstChild; }
    GPUMemoryAllocatorZone* GetSibling() const { return m_sibling; }
    // Becomes the parent's first child (children are kept newest first).
    void SetParent(GPUMemoryAllocatorZone* parent);

    // One allocation of `size` bytes of the type charged to this zone.
    void AddMemoryAllocation(const std::string& objectID, uint64_t size);
    // The type must be known to the zone.
    void RemoveMemoryAllocation(const std::string& objectID, uint64_t size);
    // Recomputes the inclusive figures of this zone and its subtree.
    void UpdateInclusiveMemory();
    uint64_t GetExclusiveMemory() const;
    // These two recompute the subtree first.
    uint64_t GetInclusiveMemory();
    uint32_t GetInclusiveAllocations();
    int32_t GetExclusiveAllocations() const { return m_exclusiveAllocations; }
    const ObjectMemoryMap& GetExclusiveObjectMemory() const { return m_exclusiveObjectMemory; }
    const ObjectMemoryMap& GetInclusiveObjectMemory() const { return m_inclusiveObjectMemory; }
    // Appends the report lines of this zone and its subtree (nothing for a
    // subtree without live allocations); the inclusive figures must be fresh.
    void PrintToConsole(int indent, std::vector<std::string>& lines) const;

    template <class F>
    void ProcessChildren(F&& fn) const {
        for (GPUMemoryAllocatorZone* child = m_firstChild; child != nullptr; child = child->m_sibling) {
            fn(*child);
        }
    }

private:
    std::string m_name;
    GPUMemoryAllocatorZone* m_parent = nullptr;
    GPUMemoryAllocatorZone* m_firstChild = nullptr;
    GPUMemoryAllocatorZone* m_sibling = nullptr;
    int32_t m_exclusiveAllocations = 0;
    ObjectMemoryMap m_exclusiveObjectMemory;
    uint32_t m_inclusiveAllocations = 0;
    ObjectMemoryMap m_inclusiveObjectMemory;
};

// No lock of its own: the render device calls it under its memory-tracking
// mutex. Built and destroyed on the main thread.
class GPUMemoryAllocatorZoneMonitor {
public:
    using ZoneStack = std::vector<GPUMemoryAllocatorZone*>;

    // Pushes "RootZone" on the main thread's stack.
    GPUMemoryAllocatorZoneMonitor();
    // Pops the root; every thread's stack must then be empty.
    ~GPUMemoryAllocatorZoneMonitor();
    GPUMemoryAllocatorZoneMonitor(const GPUMemoryAllocatorZoneMonitor&) = delete;
    GPUMemoryAllocatorZoneMonitor& operator=(const GPUMemoryAllocatorZoneMonitor&) = delete;

    // A name already on the calling thread's stack is refused (assertion):
    // false, the stack unchanged.
    bool PushZone(const char* name);
    void PopZone();
    // The top of the calling thread's stack, else the root.
    GPUMemoryAllocatorZone* GetCurrentZone();
    GPUMemoryAllocatorZone* GetRootZone() const { return m_rootZone; }
    void SetRootZone(GPUMemoryAllocatorZone* zone) { m_rootZone = zone; }
    ZoneStack& GetZoneStack();
    // The zone of that name under `parent`, made when missing. Zones are
    // found by the 32-bit FNV-1 hash of the name and then compared by name,
    // so two names that share a hash are still two zones.
    GPUMemoryAllocatorZone* CreateZone(GPUMemoryAllocatorZone* parent, const char* name);

    static uint64_t HashZoneName(const char* name);

private:
    std::map<uint64_t, ZoneStack> m_zoneStacks;
    std::multimap<std::pair<GPUMemoryAllocatorZone*, uint64_t>, GPUMemoryAllocatorZone*> m_zoneLookup;
    // A deque never moves its elements: links and stacks hold zone addresses.
    std::deque<GPUMemoryAllocatorZone> m_zones;
    GPUMemoryAllocatorZone* m_rootZone = nullptr;
};

// Opens the zone named by the printf-style arguments (cut to 511 characters)
// on the calling thread for the object's lifetime. Nothing happens when no
// render device exists.
// Bytes as mebibytes (single precision).
float Bytes2Megabytes(uint64_t bytes);

class ScopedGPUMemoryZone {
public:
    static constexpr size_t MAX_NAME_LENGTH = 511;

    explicit ScopedGPUMemoryZone(const char* format, ...) __attribute__((format(printf, 2, 3)));
    ~ScopedGPUMemoryZone();
    ScopedGPUMemoryZone(const ScopedGPUMemoryZone&) = delete;
    ScopedGPUMemoryZone& operator=(const ScopedGPUMemoryZone&) = delete;

private:
    bool m_pushed = false;
};

}  // namespace tvk::render
