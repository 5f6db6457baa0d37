/*
 * Checks lookups, caching and failure handling through DebugStringProvider::Fetch, using files
 * built by the cachegen encoders and served from memory. Files provides the fetch function and
 * counts its calls, while ExpectLookups runs a list of ids against one group. The fetch count is
 * what shows whether a pool was kept or asked for again.
 */
#include "game/marrow5/debugstrings/debug_string_provider.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cachegen/string_pool_encoder.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::StringPoolBytes;

// Serves files by group and counts the fetches; a group without a file is
// missing, one listed in `coming` is still on its way.
struct Files {
    std::map<int32_t, std::vector<uint8_t>> files;
    std::map<int32_t, bool> coming;
    int fetches = 0;

    // The returned function holds a pointer to this object, so a Files must outlive the provider
    // using it and stay where it is.
    DebugStringProvider::FetchFunction Function() {
        return [this](shared_ptr<Packet>& out, int32_t group) -> const DataStatus* {
            ++fetches;
            // Tested before the file map, so a group present in both is still reported as on its
            // way. Indexing adds a false entry for a group not listed.
            if (coming[group]) return &DataStatus::NOTLOADED;
            const auto found = files.find(group);
            if (found == files.end()) return &DataStatus::MISSING;
            out = tvk::make_shared<Packet>(found->second);
            return &DataStatus::READY;
        };
    }
};

struct Lookup {
    int32_t id;
    const char* text;  // nullptr: MISSING
};

// Starting from "unset" proves that Fetch itself clears the pointer on a miss. The ASSERT leaves
// this helper at the first wrong status and skips the remaining lookups, but the calling test goes
// on.
void ExpectLookups(DebugStringProvider& provider, int32_t group, const std::vector<Lookup>& lookups) {
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.id);
        const char* out = "unset";
        const DataStatus* status = provider.Fetch(group, l.id, &out);
        if (l.text == nullptr) {
            EXPECT_EQ(status, &DataStatus::MISSING);
            EXPECT_EQ(out, nullptr);
        } else {
            ASSERT_EQ(status, &DataStatus::READY);
            EXPECT_STREQ(out, l.text);
        }
    }
}

TEST(DebugStringProviderTest, DensePoolByOffset) {
    Files files;
    // "ab" and its terminator fill bytes 0 to 2, so "cd" starts at 3. Id 1 has the negative offset
    // that means no string, and id 3 lies past the table.
    files.files[4] = cachegen::EncodeDenseStringPool({0, -1, 3}, StringPoolBytes({"ab", "cd"}));
    DebugStringProvider provider(files.Function());
    ExpectLookups(provider, 4, {{0, "ab"}, {2, "cd"}, {1, nullptr}, {3, nullptr}, {-1, nullptr}});
    EXPECT_EQ(files.fetches, 1);  // the group is kept after its first fetch
}

TEST(DebugStringProviderTest, SparsePoolById) {
    Files files;
    // The pool is six bytes long, so offset 6 is the first one out of range. The absent ids 4, 6
    // and 1000 fall below, between and above the stored ones.
    files.files[0] = cachegen::EncodeSparseStringPool({{5, 0}, {90, 3}, {91, 6}}, StringPoolBytes({"ab", "cd"}));
    DebugStringProvider provider(files.Function());
    // Id 91's offset lies past the pool: no string.
    ExpectLookups(provider, 0, {{90, "cd"}, {5, "ab"}, {6, nullptr}, {91, nullptr}, {4, nullptr}, {1000, nullptr}});
    EXPECT_EQ(files.fetches, 1);
}

TEST(DebugStringProviderTest, UnreadableFilesAreLoggedAndAskedForAgain) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* logged;
    };
    // Each file fails at a different step. The empty pool has a valid count of zero and fails only
    // for want of a terminator; the oversized count has just five bytes after it; the cut type has
    // three bytes where four are needed.
    const Case cases[] = {
        {"type 3", cachegen::EncodeStringPoolOfType(3, StringPoolBytes({"ab"})), "Unrecognised string pool type: 3"},
        {"no terminator", cachegen::EncodeDenseStringPool({0}, {'a', 'b'}), "does not end in a terminator"},
        {"empty pool", cachegen::EncodeDenseStringPool({}, {}), "does not end in a terminator"},
        {"count past the end", cachegen::EncodeStringPoolOfType(1, {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}),
         "String pool lists 2147483647 entries"},
        {"cut type", {0, 0, 1}, "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files;
        files.files[7] = c.file;
        // A new provider and Files for each case start the fetch count at zero.
        DebugStringProvider provider(files.Function());
        test::LogCapture log;
        ExpectLookups(provider, 7, {{0, nullptr}});
        EXPECT_TRUE(log.Contains(c.logged));
        ExpectLookups(provider, 7, {{0, nullptr}});
        // One fetch per lookup: a pool that failed to load is not cached.
        EXPECT_EQ(files.fetches, 2);
    }
}

TEST(DebugStringProviderTest, AFileStillComingIsAskedForAtTheNextFetch) {
    Files files;
    files.coming[2] = true;
    // The file is there from the start, so only the `coming` flag holds it back.
    files.files[2] = cachegen::EncodeDenseStringPool({0}, StringPoolBytes({"late"}));
    DebugStringProvider provider(files.Function());
    const char* out = "unset";
    EXPECT_EQ(provider.Fetch(2, 0, &out), &DataStatus::NOTLOADED);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(provider.Fetch(9, 0, &out), &DataStatus::MISSING);  // no file at all
    files.coming[2] = false;
    ExpectLookups(provider, 2, {{0, "late"}});
    ExpectLookups(provider, 2, {{0, "late"}});
    EXPECT_EQ(files.fetches, 3);  // group 2 twice, group 9 once
}

TEST(DebugStringProviderTest, NoFetchFunctionAnswersMissing) {
    // A null argument makes an empty std::function, the case Fetch tests for before calling it.
    DebugStringProvider provider(nullptr);
    const char* out = "unset";
    EXPECT_EQ(provider.Fetch(0, 0, &out), &DataStatus::MISSING);
    EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace tvk::game
