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
    // The zone of that name (by its 32-bit FNV-1 hash) under `parent`, made
    // when missing.
    GPUMemoryAllocatorZone* CreateZone(GPUMemoryAllocatorZone* parent, const char* name);

    static uint64_t HashZoneName(const char* name);

private:
    std::map<uint64_t, ZoneStack> m_zoneStacks;
    std::map<std::pair<GPUMemoryAllocatorZone*, uint64_t>, GPUMemoryAllocatorZone*> m_zoneLookup;
    // A deque never moves its elements: links and stacks hold zone addresses.
    std::deque<GPUMemoryAllocatorZone> m_zones;
    GPUMemoryAllocatorZone* m_rootZone = nullptr;
};

// Opens the zone named by the printf-style arguments (cut to 511 characters)
// on the calling thread for the object's lifetime. Nothing happens when no
// render device exists.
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
