/*
 * Keeps a tree of zones, each charged with byte totals per object type, and a stack per thread
 * that decides which zone is current. A scoped object formats a name and asks the device to push
 * it; the monitor finds or makes that zone below the current one and keeps it on the calling
 * thread's stack until the scope ends. Exclusive figures change with each allocation, while
 * inclusive ones are a cache that UpdateInclusiveMemory rebuilds from the leaves up.
 */
#include "hal/render/renderstats/gpu_memory_zone.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {

namespace {
constexpr const char* ROOT_ZONE_NAME = "RootZone";
constexpr uint32_t FNV1_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV1_PRIME = 16777619u;
}  // namespace

// The links live in the zone itself, so it can sit in one child list only; call this once, on a
// zone just made. A null parent leaves it as the top of a tree.
void GPUMemoryAllocatorZone::SetParent(GPUMemoryAllocatorZone* parent) {
    m_parent = parent;
    if (parent != nullptr) {
        m_sibling = parent->m_firstChild;
        parent->m_firstChild = this;
    }
}

void GPUMemoryAllocatorZone::AddMemoryAllocation(const std::string& objectID, uint64_t size) {
    ++m_exclusiveAllocations;
    // operator[] makes a 0-byte entry the first time a type is seen.
    m_exclusiveObjectMemory[objectID].m_size += size;
}

void GPUMemoryAllocatorZone::RemoveMemoryAllocation(const std::string& objectID, uint64_t size) {
    --m_exclusiveAllocations;
    auto it = m_exclusiveObjectMemory.find(objectID);
    TVK_ASSERT_MSG(it != m_exclusiveObjectMemory.end(),
                   "Trying to remove a memory allocation, but objectID was not found");
    if (it != m_exclusiveObjectMemory.end()) {
        // Sizes are unsigned, so the subtraction is capped at what is left: taking 100 from 40
        // gives 0 instead of wrapping to a huge total.
        it->second.m_size -= std::min(size, it->second.m_size);
    }
}

void GPUMemoryAllocatorZone::UpdateInclusiveMemory() {
    // A negative count is raised to 0 before the cast, since -1 would turn into 4294967295.
    m_inclusiveAllocations = static_cast<uint32_t>(std::max(0, m_exclusiveAllocations));
    // Without this, each refresh would add the same bytes on top of the last result.
    m_inclusiveObjectMemory.clear();
    for (const auto& [name, memory] : m_exclusiveObjectMemory) {
        m_inclusiveObjectMemory[name].m_size += memory.m_size;
    }
    for (GPUMemoryAllocatorZone* child = m_firstChild; child != nullptr; child = child->m_sibling) {
        // The child is refreshed first, so its map already covers its own subtree and adding the
        // direct children is enough. A zone holding 1.5 MB with one child holding 1 MB ends at 2.5
        // MB.
        child->UpdateInclusiveMemory();
        m_inclusiveAllocations += child->m_inclusiveAllocations;
        for (const auto& [name, memory] : child->m_inclusiveObjectMemory) {
            m_inclusiveObjectMemory[name].m_size += memory.m_size;
        }
    }
}

uint64_t GPUMemoryAllocatorZone::GetExclusiveMemory() const {
    uint64_t total = 0;
    for (const auto& entry : m_exclusiveObjectMemory) total += entry.second.m_size;
    return total;
}

uint64_t GPUMemoryAllocatorZone::GetInclusiveMemory() {
    // Rewrites the cached figures of the subtree, so a mere query counts as a write for locking.
    // Ancestors keep their old figures.
    UpdateInclusiveMemory();
    uint64_t total = 0;
    for (const auto& entry : m_inclusiveObjectMemory) total += entry.second.m_size;
    return total;
}

uint32_t GPUMemoryAllocatorZone::GetInclusiveAllocations() {
    UpdateInclusiveMemory();
    return m_inclusiveAllocations;
}

namespace {
std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatLine(const char* format, ...) {
    char text[1280];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}
}  // namespace

void GPUMemoryAllocatorZone::PrintToConsole(int indent, std::vector<std::string>& lines) const {
    // Goes by the number of live allocations, not bytes; inside a printed zone, types that fell to
    // 0 bytes are still listed.
    if (m_inclusiveAllocations == 0) {
        return;
    }
    const std::string tabs(static_cast<size_t>(indent), '\t');
    uint64_t inclusive = 0;
    // Summed from the cache because GetInclusiveMemory is not const and would walk the subtree
    // again at each level.
    for (const auto& entry : m_inclusiveObjectMemory) inclusive += entry.second.m_size;
    lines.emplace_back("");
    lines.push_back(FormatLine("%s<%s, Exclusive GPU Memory: %.2fMb, Inclusive GPU Memory: %.2fMb>", tabs.c_str(),
                           m_name.c_str(), static_cast<double>(Bytes2Megabytes(GetExclusiveMemory())),
                           static_cast<double>(Bytes2Megabytes(inclusive))));
    lines.push_back(FormatLine("%s\tExclusive Object Allocations:", tabs.c_str()));
    for (const auto& [name, memory] : m_exclusiveObjectMemory) {
        lines.push_back(FormatLine("%s\t\t%s Memory: %.2lfMb", tabs.c_str(), name.c_str(),
                               static_cast<double>(Bytes2Megabytes(memory.m_size))));
    }
    lines.push_back(FormatLine("%s\tInclusive Object Allocations:", tabs.c_str()));
    for (const auto& [name, memory] : m_inclusiveObjectMemory) {
        lines.push_back(FormatLine("%s\t\t%s Memory: %.2lfMb", tabs.c_str(), name.c_str(),
                               static_cast<double>(Bytes2Megabytes(memory.m_size))));
    }
    for (GPUMemoryAllocatorZone* child = m_firstChild; child != nullptr; child = child->m_sibling) {
        child->PrintToConsole(indent + 1, lines);
    }
}

// The factor is a power of two, so only the conversion to float can round: 1572864 bytes give
// exactly 1.5.
float Bytes2Megabytes(uint64_t bytes) { return static_cast<float>(bytes) * (1.0f / 1048576.0f); }

GPUMemoryAllocatorZoneMonitor::GPUMemoryAllocatorZoneMonitor() {
    TVK_ASSERT(this_thread::IsMainThread());
    // m_rootZone is still null here, so CreateZone gets a null parent and makes the top of the
    // tree.
    PushZone(ROOT_ZONE_NAME);
    m_rootZone = GetCurrentZone();
}

GPUMemoryAllocatorZoneMonitor::~GPUMemoryAllocatorZoneMonitor() {
    TVK_ASSERT(this_thread::IsMainThread());
    // Works on the calling thread's stack, so it has to run on the thread that pushed the root.
    PopZone();
    for (const auto& zoneStack : m_zoneStacks) {
        TVK_ASSERT_MSG(zoneStack.second.empty(), "Other zones still exist");
    }
}

uint64_t GPUMemoryAllocatorZoneMonitor::HashZoneName(const char* name) {
    uint32_t hash = FNV1_OFFSET_BASIS;
    // Read as unsigned, because a negative char would be sign-extended and flip the upper bits of
    // the hash.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        hash *= FNV1_PRIME;
        hash ^= *p;
    }
    return hash;
}

GPUMemoryAllocatorZoneMonitor::ZoneStack& GPUMemoryAllocatorZoneMonitor::GetZoneStack() {
    // The first call on a thread inserts an empty stack, so even looking up the current zone can
    // change the map.
    return m_zoneStacks[this_thread::GetThreadID()];
}

GPUMemoryAllocatorZone* GPUMemoryAllocatorZoneMonitor::GetCurrentZone() {
    ZoneStack& zoneStack = GetZoneStack();
    return zoneStack.empty() ? m_rootZone : zoneStack.back();
}

GPUMemoryAllocatorZone* GPUMemoryAllocatorZoneMonitor::CreateZone(GPUMemoryAllocatorZone* parent, const char* name) {
    const auto key = std::make_pair(parent, HashZoneName(name));
    const auto [first, last] = m_zoneLookup.equal_range(key);
    for (auto it = first; it != last; ++it) {
        // Different names may share a key, so only an equal name counts as found.
        if (it->second->GetName() == name) {
            return it->second;
        }
    }
    m_zones.emplace_back(name);
    GPUMemoryAllocatorZone* zone = &m_zones.back();
    zone->SetParent(parent);
    m_zoneLookup.emplace(key, zone);
    return zone;
}

bool GPUMemoryAllocatorZoneMonitor::PushZone(const char* name) {
    GPUMemoryAllocatorZone* zone = CreateZone(GetCurrentZone(), name);
    TVK_ASSERT(zone != nullptr);
    ZoneStack& zoneStack = GetZoneStack();
    // Compared by name, not address: a second "A" below "A" would be a different zone, since the
    // parent is part of the lookup key.
    auto it = std::find_if(zoneStack.begin(), zoneStack.end(),
                           [name](const GPUMemoryAllocatorZone* z) { return z->GetName() == name; });
    TVK_ASSERT_MSG(it == zoneStack.end(), "Attempting to push zone that is already on the stack");
    if (zone == nullptr || it != zoneStack.end()) {
        return false;
    }
    zoneStack.push_back(zone);
    return true;
}

void GPUMemoryAllocatorZoneMonitor::PopZone() {
    ZoneStack& zoneStack = GetZoneStack();
    TVK_ASSERT(!zoneStack.empty());
    if (!zoneStack.empty()) {
        zoneStack.pop_back();
    }
}

ScopedGPUMemoryZone::ScopedGPUMemoryZone(const char* format, ...) {
    RenderDevice* device = RenderDevice::InstancePtr();
    if (device == nullptr) {
        return;
    }
    char name[MAX_NAME_LENGTH + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(name, sizeof(name), format, args);
    va_end(args);
    // Remembered so that a refused push is not matched by a pop, which would close somebody else's
    // zone.
    m_pushed = device->PushMemoryZone(name);
}

ScopedGPUMemoryZone::~ScopedGPUMemoryZone() {
    if (!m_pushed) {
        return;
    }
    // Looked up again, as the device may have gone while the scope was open.
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->PopMemoryZone();
    }
}

}  // namespace tvk::render
