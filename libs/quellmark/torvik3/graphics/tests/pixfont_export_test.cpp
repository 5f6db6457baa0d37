/*
 * Checks the export of a font's sprite and metrics files from two archives into raw files below
 * the user folder, in builds without NDEBUG. The fixture points the process-wide user folder at a
 * temporary one and puts the old path back after each test.
 */
#include "quellmark/torvik3/graphics/sprites/pixfont_export.h"

#include <gtest/gtest.h>

#include "file_test_folder.h"
#include "hal/paths/system_paths.h"
#include "log_capture.h"
#include "sprite_archive.h"

#ifndef NDEBUG

namespace tvk::quellmark::graphics {
namespace {

cachegen::Bytes B(const std::string& s) { return cachegen::Bytes(s.begin(), s.end()); }

class FontExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        // The old path is kept as a string of its own, because the setting it was read from is
        // replaced on the next line.
        previous = static_cast<const char*>(SystemPaths::GetUserFolder());
        SystemPaths::SetUserFolder(Filename(folder.Path()));
    }
    void TearDown() override { SystemPaths::SetUserFolder(Filename(previous)); }

    tvk::test::TempFolder folder;
    std::string previous;
    test::SpriteArchive sprites{13, {{"b12", {{"", B("sprite bytes")}}}}};
    test::SpriteArchive metrics{14, {{"b12", {{"", B("metric bytes")}}}}};
};

TEST_F(FontExport, WritesBothFilesIntoTheExportFolderOnce) {
    tvk::test::LogCapture log;
    ASSERT_TRUE(pixloader::ExportpixfontGeneric("b12", *sprites.archive, *metrics.archive, "b12"));
    const std::string dir = pixloader::GetFontExportFolder();
    EXPECT_EQ(dir, folder.Path() + "/fontexport");
    EXPECT_EQ(tvk::test::ReadText(dir + "/b12_sprite.raw"), "sprite bytes");
    EXPECT_EQ(tvk::test::ReadText(dir + "/b12_metrics.raw"), "metric bytes");
    // An existing file is never truncated or replaced.
    ASSERT_TRUE(tvk::test::WriteText(dir + "/kept_sprite.raw", "mine"));
    // The first argument names the output files and the last one the font. One existing file,
    // kept_sprite.raw, is enough to refuse the pair.
    EXPECT_FALSE(pixloader::ExportpixfontGeneric("kept", *sprites.archive, *metrics.archive, "b12"));
    EXPECT_EQ(tvk::test::ReadText(dir + "/kept_sprite.raw"), "mine");
    EXPECT_FALSE(pixloader::ExportpixfontGeneric("b12", *sprites.archive, *metrics.archive, "b12"));
}

TEST_F(FontExport, RefusesPathsAndMissingFonts) {
    tvk::test::LogCapture log;
    for (const char* prefix : {"", "../escape", "a/b", "a\\b", ".."})
        EXPECT_FALSE(pixloader::ExportpixfontGeneric(prefix, *sprites.archive, *metrics.archive, "b12")) << prefix;
    EXPECT_TRUE(log.Contains("refused the prefix"));
    // Had "../escape" been joined to the fontexport folder, its file would have landed here, one
    // level up.
    EXPECT_FALSE(tvk::test::PathExists(folder.Path() + "/escape_sprite.raw"));
    // The prefix is valid here, so the refusal comes from the font name.
    EXPECT_FALSE(pixloader::ExportpixfontGeneric("x", *sprites.archive, *metrics.archive, "nosuchfont"));
}

}  // namespace
}  // namespace tvk::quellmark::graphics

#endif
