// Test helper: registers a debug primitive collector under a name for the
// helper's lifetime, so the code under test finds it and the test reads
// what was added; the collector goes when the helper does.
#pragma once

#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::test {

class ScopedDebugCollector {
public:
    explicit ScopedDebugCollector(const char* name = "",
                                  DebugPrimitiveCollectorBasic::Config config = DebugPrimitiveCollectorBasic::Config())
        : m_name(name), m_collector(*DebugPrimitiveCollectorBasic::CreateCollector(name, config)) {}
    ~ScopedDebugCollector() { DebugPrimitiveCollectorBasic::DestroyCollector(m_name.c_str()); }
    ScopedDebugCollector(const ScopedDebugCollector&) = delete;
    ScopedDebugCollector& operator=(const ScopedDebugCollector&) = delete;

    DebugPrimitiveCollectorBasic& operator*() { return m_collector; }
    DebugPrimitiveCollectorBasic* operator->() { return &m_collector; }

private:
    std::string m_name;
    DebugPrimitiveCollectorBasic& m_collector;
};

}  // namespace tvk::test
