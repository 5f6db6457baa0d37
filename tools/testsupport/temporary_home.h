#pragma once
// The system paths settle their folders once per process from HOME, and the
// instance lock that tells running copies apart lives there too: point HOME
// at a temporary folder before the first test so that no test touches the
// real home, and test programs running side by side do not take each other's
// instance slots. A test that starts this program as a child with a home of
// its own sets TVK_KEEP_HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "file_test_folder.h"

namespace tvk::test {

class TemporaryHome : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("TVK_KEEP_HOME") != nullptr) return;
        m_home = new TempFolder();
        setenv("HOME", m_home->Path().c_str(), 1);
    }
    void TearDown() override {
        delete m_home;
        m_home = nullptr;
    }

private:
    // Static, so that a death test's child, which leaves through exit()
    // while the test framework deletes its environments without their
    // TearDown, still holds the folder rather than leaking it (and never
    // removes the folder its parent uses).
    static inline TempFolder* m_home = nullptr;
};

inline void UseTemporaryHome() {
    static bool added = false;
    if (!added) {
        added = true;
        ::testing::AddGlobalTestEnvironment(new TemporaryHome);
    }
}

}  // namespace tvk::test
