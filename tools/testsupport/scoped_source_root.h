#pragma once
// A source tree of its own for one test, set as a shader provider's source
// root (a new temporary folder, removed with everything in it afterwards);
// the real root comes back after the test, and the provider's cache is
// emptied both times. The provider is named by its three functions.
#include <filesystem>
#include <string>

#include "file_test_folder.h"

namespace tvk::test {

template <const std::string& (*GetRoot)(), void (*SetRoot)(const std::string&), void (*ClearCache)()>
class ScopedSourceRoot {
public:
    ScopedSourceRoot() : m_realRoot(GetRoot()) {
        SetRoot(m_folder.Path());
        ClearCache();
    }
    ~ScopedSourceRoot() {
        SetRoot(m_realRoot);
        ClearCache();
    }
    ScopedSourceRoot(const ScopedSourceRoot&) = delete;
    ScopedSourceRoot& operator=(const ScopedSourceRoot&) = delete;

    std::filesystem::path Root() const { return m_folder.Path(); }

private:
    std::string m_realRoot;
    TempFolder m_folder;
};

}  // namespace tvk::test
