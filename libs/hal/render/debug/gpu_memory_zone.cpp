/*
 * Keeps a tree of named zones and, for each thread, a stack of the zones it has open. A push looks
 * up the name under the thread's current zone, makes a zone there if none matches, and puts it on
 * that thread's stack; a pop takes the top off. ScopedGPUMemoryZone ties such a pair to a C++
 * scope through the render device.
 */
#include "hal/render/debug/gpu_memory_zone.h"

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

void GPUMemoryAllocatorZone::SetParent(GPUMemoryAllocatorZone* parent) {
    m_parent = parent;
    if (parent != nullptr) {
        // The old first child becomes this zone's sibling before the parent's link is overwritten;
        // the other order would lose the rest of the list.
        m_sibling = parent->m_firstChild;
        parent->m_firstChild = this;
    }
}

GPUMemoryAllocatorZoneMonitor::GPUMemoryAllocatorZoneMonitor() {
    TVK_ASSERT(this_thread::IsMainThread());
    // No root is set yet, so GetCurrentZone gives null here and the root zone is made without a
    // parent.
    PushZone(ROOT_ZONE_NAME);
    m_rootZone = GetCurrentZone();
}

GPUMemoryAllocatorZoneMonitor::~GPUMemoryAllocatorZoneMonitor() {
    TVK_ASSERT(this_thread::IsMainThread());
    PopZone();
    for (const auto& zoneStack : m_zoneStacks) {
        TVK_ASSERT_MSG(zoneStack.second.empty(), "Other zones still exist");
    }
}

uint64_t GPUMemoryAllocatorZoneMonitor::HashZoneName(const char* name) {
    uint32_t hash = FNV1_OFFSET_BASIS;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        // FNV-1 multiplies before the XOR; FNV-1a does it the other way round and gives other
        // keys. "a" hashes to 0x050c5d7e.
        hash *= FNV1_PRIME;
        hash ^= *p;
    }
    return hash;
}

GPUMemoryAllocatorZoneMonitor::ZoneStack& GPUMemoryAllocatorZoneMonitor::GetZoneStack() {
    return m_zoneStacks[this_thread::GetThreadID()];
}

GPUMemoryAllocatorZone* GPUMemoryAllocatorZoneMonitor::GetCurrentZone() {
    ZoneStack& zoneStack = GetZoneStack();
    // A thread that has opened nothing charges the root, so its first zone becomes a child of the
    // root.
    return zoneStack.empty() ? m_rootZone : zoneStack.back();
}

GPUMemoryAllocatorZone* GPUMemoryAllocatorZoneMonitor::CreateZone(GPUMemoryAllocatorZone* parent, const char* name) {
    const auto key = std::make_pair(parent, HashZoneName(name));
    auto found = m_zoneLookup.find(key);
    if (found != m_zoneLookup.end()) {
        return found->second;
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
    // The whole stack is searched by name, not by zone: with A and B open, a second A would be a
    // different zone below B, yet it is refused.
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
    m_pushed = device->PushMemoryZone(name);
}

ScopedGPUMemoryZone::~ScopedGPUMemoryZone() {
    // A refused push must not be popped, or the enclosing scope would lose its zone.
    if (!m_pushed) {
        return;
    }
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->PopMemoryZone();
    }
}

}  // namespace tvk::render
