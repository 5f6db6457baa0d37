#include <gtest/gtest.h>

#include <string>

#include "hal/platform/metadata.h"

namespace tvk {
namespace {

// Reports carry no metadata here; every form of call must still be accepted
// by the callers' code (the render device sets its keys while starting).
TEST(PlatformMetaData, EveryValueFormIsAccepted) {
    MetaData::SetKeyValue(METADATA_GL_VERSION, "%d.%d", 4, 1);
    MetaData::SetKeyValue(METADATA_GL_VENDOR, std::string("vendor"));
    MetaData::SetKeyValue(METADATA_GL_MAJOR_VERSION, 4);
    MetaData::SetKeyValue(METADATA_GL_MINOR_VERSION, 1L);
    MetaData::SetKeyValue(METADATA_GL_RENDERER, 1.5f);
    MetaData::SetKeyValue(METADATA_GL_RENDERER, 2.5);
    MetaData::SetKeyValue(METADATA_GL_DEFERRED_CONTEXT, true);
    MetaData::AddLog("%s %s", "GL_ARB_a", "GL_ARB_b");
    MetaData::AddLog(std::string("line"));
    MetaData::SetUserID("user");
    EXPECT_EQ(static_cast<int>(METADATA_GL_VERSION), 17);
    EXPECT_EQ(static_cast<int>(METADATA_GL_DEFERRED_CONTEXT), 22);
}

}  // namespace
}  // namespace tvk
