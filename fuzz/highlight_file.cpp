// Any bytes as each kind of highlight file: reading stops or skips where the
// text breaks the format, and what is loaded lands only in the file's own
// category, at most one key per line.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "quellclient/highlighting/highlight_manager.h"

namespace {

using tvk::quellmark::highlight::HighlightCategory;
using tvk::quellmark::highlight::HighlightManager;
using tvk::quellmark::highlight::HighlightSaveHandler;
namespace hl = tvk::quellmark::highlight;

}  // namespace

TVK_FUZZ_TARGET(highlight_file) {
    const struct {
        const char* name;
        HighlightCategory category;
    } files[] = {
        {"npc.hl", hl::NPCTYPE},   {"loc.hl", hl::LOCTYPE},  {"obj.hl", hl::OBJTYPE},   {"groups.hl", hl::OPGROUP},
        {"player.hl", hl::PLAYER}, {"12_34.thl", hl::TILE}, {"50_53.lhl", hl::LOC},    {"99_255.ohl", hl::OBJ},
    };
    const size_t lines = size_t(std::count(data, data + size, uint8_t('\n'))) + 1;
    for (const auto& file : files) {
        // In memory where there is a tmpfs: on the disk's file system the
        // eight writes and removals an input were most of the run.
        const std::string path = tvk::fuzz::RunFolder("highlight") + "/" + file.name;
        tvk::fuzz::WriteAll(path, std::string_view(reinterpret_cast<const char*>(data), size));
        HighlightManager manager;
        HighlightSaveHandler::LoadFile(manager, tvk::Filename(path.c_str()));
        for (int32_t c = 0; c < hl::NUM_CATEGORIES; ++c) {
            const size_t count = manager.GetHighlightCount(HighlightCategory(c));
            if (c == file.category)
                FUZZ_CHECK(count <= lines);
            else
                FUZZ_CHECK(count == 0);
        }
        std::remove(path.c_str());
    }
    return 0;
}
