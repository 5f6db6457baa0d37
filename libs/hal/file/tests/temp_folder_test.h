#pragma once
// The disk tests' fixture: a temporary folder of the test's own, removed
// with all in it afterwards, and paths in it as file names.
#include <gtest/gtest.h>

#include <string>

#include "file_test_folder.h"
#include "hal/file/filename.h"

namespace tvk::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.Ok()); }
    Filename At(const std::string& part) const { return Filename(m_tmp / part); }
    TempFolder m_tmp;
};

}  // namespace tvk::test
