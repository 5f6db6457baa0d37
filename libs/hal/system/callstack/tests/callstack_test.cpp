/*
 * Checks the capture, resolution and printing of call stacks against the running test binary
 * itself. Non-inlined helpers supply stacks whose innermost functions are known, and the tests
 * resolve them through CallstackResolved, whose cache and filter list are static and so carry over
 * from one test to the next. Formatting, signature shortening and path cleaning run from tables of
 * input and expected text. The last tests cover the raw capture functions and the exception that
 * carries a stack with its message.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/callstack_resolved.h"
#include "hal/system/callstack/tvk_exception.h"
#include "hal/thread/this_thread.h"

// Frames of these functions must be named by the loader, so they have external
// linkage and are never inlined.
namespace tvk::callstack::testing {
// Capture(0) skips nothing, so this function is frame 0 of the result; the tests look for its name
// there.
__attribute__((noinline)) Callstack CaptureHere() {
    Callstack stack;
    stack.Capture(0);
    asm volatile("");
    return stack;
}
__attribute__((noinline)) Callstack CaptureFromCaller() {
    Callstack stack = CaptureHere();
    // Work after the call keeps it from becoming a tail call, which would replace this function's
    // frame and lose it from the stack.
    asm volatile("");
    return stack;
}
// The line is a fixed 42 rather than __LINE__, so the expected "callstack_test.cpp(42): made 7"
// survives edits to this file.
__attribute__((noinline)) TvkException MakeException() {
    TvkException exception(__FILE__, 42, "made %d", 7);
    asm volatile("");
    return exception;
}
}  // namespace tvk::callstack::testing

namespace tvk::callstack {
namespace {

TEST(Callstack, EmptyAndResetAndOutOfRangeFrames) {
    Callstack stack;
    EXPECT_EQ(stack.GetFrameCount(), 0u);
    EXPECT_EQ(stack.GetFrameAddress(0), 0u);
    stack = testing::CaptureHere();
    ASSERT_GT(stack.GetFrameCount(), 2u);
    EXPECT_NE(stack.GetFrameAddress(0), 0u);
    // The count is the first index past the end; like -1 it gives 0 instead of reading outside the
    // frames.
    EXPECT_EQ(stack.GetFrameAddress(static_cast<int>(stack.GetFrameCount())), 0u);
    EXPECT_EQ(stack.GetFrameAddress(-1), 0u);
    stack.Reset();
    EXPECT_EQ(stack.GetFrameCount(), 0u);
    // The same object held a nonzero frame 0 before, so Reset must hide old addresses and not only
    // be called on an empty stack.
    EXPECT_EQ(stack.GetFrameAddress(0), 0u);
}

TEST(Callstack, CaptureListsTheCallerFirstAndResolutionStopsBeforeMain) {
    const Callstack stack = testing::CaptureFromCaller();
    const CallstackResolved resolved(stack);
    ASSERT_GE(resolved.Frames().size(), 2u);
    // A search, not an exact match, so the namespace and parameters in the symbol text do not
    // matter.
    EXPECT_NE(resolved.Frames()[0].symbol.view().find("CaptureHere"), std::string_view::npos)
        << resolved.Frames()[0].symbol.c_str();
    EXPECT_NE(resolved.Frames()[1].symbol.view().find("CaptureFromCaller"), std::string_view::npos)
        << resolved.Frames()[1].symbol.c_str();
    EXPECT_LT(resolved.Frames().size(), stack.GetFrameCount());  // main and the frames outside it are gone
    for (const ResolvedAddress& frame : resolved.Frames()) {
        EXPECT_NE(frame.symbol.view(), "main");
    }
    // Addresses are module-relative and lie within their function.
    Dl_info info;
    // The loader's own answer serves as an independent reference for the module's load address and
    // the start of the function.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(stack.GetFrameAddress(0)), &info), 0);
    // With a module loaded at 0x7000, a function at 0x7100 and a frame at 0x71AB, the address is
    // 0x1AB and the base 0x100.
    EXPECT_EQ(resolved.Frames()[0].address,
              stack.GetFrameAddress(0) - reinterpret_cast<uint64_t>(info.dli_fbase));
    EXPECT_EQ(resolved.Frames()[0].base,
              reinterpret_cast<uint64_t>(info.dli_saddr) - reinterpret_cast<uint64_t>(info.dli_fbase));
    // Strictly less, because the captured address follows a call made inside the function and
    // cannot be its first byte.
    EXPECT_LT(resolved.Frames()[0].base, resolved.Frames()[0].address);
    EXPECT_FALSE(resolved.Frames()[0].module.empty());
    EXPECT_EQ(resolved.FindStackIndexForBaseAddress(resolved.Frames()[1].base), 1u);
    // No function here starts at offset 1, so this shows the value that stands for "not found".
    EXPECT_EQ(resolved.FindStackIndexForBaseAddress(1), 0xFFFFFFFFu);
}

TEST(Callstack, ResolutionsAreCachedAndFiltersRunOnEveryStack) {
    const Callstack stack = testing::CaptureHere();
    int filterRuns = 0;
    CallstackResolved::m_filters.push_back([&](CallstackResolved& r) {
        ++filterRuns;
        // Cutting the list to one frame makes the filter's edit visible in both results below.
        r.Frames().resize(1);
    });
    CallstackResolved::m_filters.push_back(nullptr);  // an empty slot is skipped
    const CallstackResolved first(stack);
    {
        std::lock_guard<std::recursive_mutex> lock(CallstackResolved::GetLRUCacheMutex());
        auto& cache = CallstackResolved::GetLRUCache();
        // The loop runs over the captured frames, not the resolved ones: addresses are cached even
        // when the filter or the stop at main leaves them out of the result. The keys are absolute
        // addresses, unlike the module-relative ones in the resolved frames.
        for (uint64_t i = 0; i < stack.GetFrameCount(); ++i) {
            EXPECT_EQ(cache.count(stack.GetFrameAddress(static_cast<int>(i))), 1u);
        }
    }
    const CallstackResolved second(stack);
    // The first filter refers to a local of this test and shortens every stack, so it must be gone
    // before the test returns and another one resolves a stack.
    CallstackResolved::m_filters.clear();
    // Two resolutions give two runs, so finding the addresses in the cache does not bypass the
    // filters.
    EXPECT_EQ(filterRuns, 2);
    ASSERT_EQ(first.Frames().size(), 1u);
    ASSERT_EQ(second.Frames().size(), 1u);
    EXPECT_EQ(first.Frames()[0].symbol.view(), second.Frames()[0].symbol.view());
    EXPECT_EQ(first.Frames()[0].address, second.Frames()[0].address);
}

TEST(ResolvedAddress, FormatPrintsWhatIsKnown) {
    struct Case {
        uint64_t address;
        const char* module;
        int line;
        const char* symbol;
        uint64_t base;
        const char* expected;
    };
    // Addresses are padded to twelve hex digits, while the offset is decimal: 0x12AB - 0x1200 is
    // 0xAB, printed as 171. A base equal to the address prints no "+ 0", and a line number appears
    // only with a module.
    const Case cases[] = {
        {0x12AB, "", 0, "", 0, "0000000012AB"},
        {0x12AB, "", 0, "Foo()", 0x1200, "0000000012AB: Foo() + 171"},
        {0x12AB, "libx.so", 0, "Foo()", 0x12AB, "0000000012AB, libx.so: Foo()"},
        {0x12AB, "libx.so", 12, "", 0, "0000000012AB, libx.so(12)"},
        {0x12AB, "", 12, "Foo()", 0x2000, "0000000012AB: Foo()"},  // a base above the address gives no offset
        {0xABCDEF123456ull, "a", 0, "b", 0xABCDEF123450ull, "ABCDEF123456, a: b + 6"},
    };
    for (const Case& c : cases) {
        ResolvedAddress frame;
        frame.address = c.address;
        frame.module = c.module;
        frame.line = c.line;
        frame.symbol = c.symbol;
        frame.base = c.base;
        // The prefix must survive, which shows that Format appends to the string.
        std::string out = "> ";
        frame.Format(out);
        EXPECT_EQ(out, std::string("> ") + c.expected);
    }
}

TEST(ResolvedAddress, UnknownAddressKeepsOnlyTheAddress) {
    ResolvedAddress frame;
    // A stack variable lies in no loaded module, so there is no name to find and no load address
    // to subtract; the address stays absolute.
    int onTheStack = 0;
    const unsigned long address = reinterpret_cast<unsigned long>(&onTheStack);
    CallstackResolved::ResolveAddress(address, frame);
    EXPECT_EQ(frame.address, address);
    EXPECT_TRUE(frame.symbol.empty());
    EXPECT_TRUE(frame.module.empty());
    EXPECT_EQ(frame.base, 0u);
    EXPECT_EQ(GetBinaryAddress(&onTheStack), address);
}

TEST(Callstack, SquashedSignatures) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The function's own namespace is dropped from its parameter types but kept in its name: "void
    // ns::Foo::Bar(ns::Baz)" loses only the second "ns::".
    const Case cases[] = {
        {"main", "main"},
        {"void Foo(int)", "void Foo(int)"},
        {"void ns::Foo::Bar(ns::Baz)", "void ns::Foo::Bar(Baz)"},
        {"ns::Foo::Bar(ns::Baz)", "ns::Foo::Bar(Baz)"},
        // The qualification is looked for after the first space only.
        {"ns::Foo::Bar(ns::Baz, ns::Qux const&)", "ns::Foo::Bar(ns::Baz, ns::Qux const&)"},
        {"tvk::callstack::Callstack::Capture(tvk::callstack::Frame)", "tvk::callstack::Callstack::Capture(Frame)"},
        {"void ns::Foo::Bar(Transform)", "void ns::Foo::Bar(Transform)"},  // "ns" inside a word stays
        {"ns::foo::bar(int)", "ns::foo::bar(int)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallstackResolved::GetSquashedSignature(c.name), c.expected) << c.name;
    }
}

TEST(Callstack, SanitisedFileNames) {
    const std::string root = TVK_SOURCE_ROOT;
    // An upper-case root with backslashes must still match, so the comparison ignores case and the
    // kind of slash.
    std::string upperRoot = root;
    for (char& ch : upperRoot) {
        ch = static_cast<char>(toupper(ch));
    }
    struct Case {
        std::string name;
        std::string expected;
    };
    // Paths below the source root become relative, library paths are shortened and put in angle
    // brackets, and others keep their directories with forward slashes.
    const Case cases[] = {
        {root + "/libs/hal/thread.cpp", "libs/hal/thread.cpp"},
        {upperRoot + "\\libs\\x.cpp", "libs/x.cpp"},
        {"/opt/build/other/file.cpp", "/opt/build/other/file.cpp"},
        {"C:\\work\\file.cpp", "C:/work/file.cpp"},
        {"/x/devplatform/3rdpartylibs/cpp/eastl/include/eastl/vector.h", "<eastl/vector.h>"},
        {"/x/devplatform/3rdpartylibs/cpp/zlib/inflate.c", "<devplatform/3rdpartylibs/cpp/zlib/inflate.c>"},
        {"/usr/liblibs/a.so", "<liblibs/a.so>"},
        {"/Apps/Q.app/Contents/MacOS/Q", "<Contents/MacOS/Q>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(SanitiseFileName(c.name.c_str()).c_str()), c.expected) << c.name;
    }
    const std::string longName(400, 'a');
    EXPECT_EQ(SanitiseFileName(longName.c_str()).size(), 255u);
}

TEST(Callstack, ListingFrameIsSeventyNineCharactersWide) {
    // The thread name is part of the title line, so a one-letter name leaves room for padding up
    // to the full width.
    this_thread::SetThreadName("T");
    const std::string title = GetListingTitle("t");
    ASSERT_EQ(title.back(), '\n');
    // 79 characters and the newline.
    EXPECT_EQ(title.size(), 80u);
    EXPECT_EQ(title.rfind(",-- callstack (Thread: ", 0), 0u);
    EXPECT_NE(title.find(" T) (Main function: "), std::string::npos);
    EXPECT_NE(title.find("): t --"), std::string::npos);
    const std::string untitled = GetListingTitle(nullptr);
    EXPECT_EQ(untitled.find(": t"), std::string::npos);
    EXPECT_NE(untitled.find(") --"), std::string::npos);
    const std::string longTitle = GetListingTitle(std::string(100, 'x').c_str());
    EXPECT_EQ(longTitle.substr(longTitle.size() - 4), " --\n");  // never padded past its text

    const std::string footer = GetListingFooter();
    // One backquote and 78 dashes make 79 characters; unlike the title, the footer has no newline.
    EXPECT_EQ(footer, "`" + std::string(78, '-'));
}

TEST(Callstack, ResolvedListingHasOneLinePerFrame) {
    const CallstackResolved resolved(testing::CaptureFromCaller());
    const std::string text = resolved.Get("here");
    EXPECT_NE(text.find("here --"), std::string::npos);
    size_t lines = 0;
    // Title and footer start with other characters, so "\n| " occurs once for each frame line.
    for (size_t at = text.find("\n| "); at != std::string::npos; at = text.find("\n| ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, resolved.Frames().size());
    EXPECT_NE(text.find("CaptureHere"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 79), GetListingFooter());
}

TEST(Callstack, UnresolvedListingStopsAtTheFirstZeroFrame) {
    // One byte past the start still lies inside CaptureHere and gives its name, 0x10 has no name
    // to print, and the zero ends the listing before 0x20 although the count is 4.
    const unsigned long frames[] = {reinterpret_cast<unsigned long>(&testing::CaptureHere) + 1, 0x10, 0, 0x20};
    const std::string text = get_stack_back_trace(nullptr, 4, frames);
    char first[64];
    snprintf(first, sizeof first, "|    %p, ", reinterpret_cast<void*>(frames[0]));
    EXPECT_NE(text.find(first), std::string::npos);
    EXPECT_NE(text.find("CaptureHere"), std::string::npos);
    EXPECT_NE(text.find("|    0x10, \n"), std::string::npos);
    EXPECT_EQ(text.find("0x20"), std::string::npos);
}

TEST(Callstack, CaptureFromStartsAtTheGivenFrame) {
    const Callstack reference = testing::CaptureHere();
    unsigned long all[Callstack::MAX_FRAMES];
    const unsigned long total = capture_stack_back_trace(1, Callstack::MAX_FRAMES, all);
    ASSERT_GT(total, 3u);
    unsigned long out[8];
    // The search uses outer entries because those return addresses stay the same from call to
    // call, while an address in this body differs at each call.
    const unsigned long fromSecond = capture_stack_back_trace_from(all[2], 8, out);
    EXPECT_EQ(out[0], all[2]);
    // Two entries are skipped and the buffer takes 8: a total of 12 leaves 10 and writes 8, a
    // total of 6 writes 4.
    EXPECT_EQ(fromSecond, std::min<unsigned long>(total - 2, 8));
    unsigned long two[2];
    EXPECT_EQ(capture_stack_back_trace_from(all[1], 2, two), 2u);
    EXPECT_EQ(two[0], all[1]);
    // Filled with nonzero values first, so that the zeroing can be seen.
    unsigned long none[3] = {1, 2, 3};
    EXPECT_EQ(capture_stack_back_trace(1000, 3, none), 0u);  // past the outermost frame: all zeroed
    EXPECT_EQ(none[0] | none[1] | none[2], 0u);
    unsigned long missing[4];
    EXPECT_GT(capture_stack_back_trace_from(1, 4, missing), 0u);  // not found: from the innermost frame
    EXPECT_NE(missing[0], 0u);
    (void)reference;
}

TEST(TvkException, MessageAndFullText) {
    // With an empty stack, what() is the message alone, without a listing.
    const Callstack none;
    const TvkException plain(none, "value %d", 5);
    EXPECT_STREQ(plain.what(), "value 5");
    const TvkException located(none, (std::string(TVK_SOURCE_ROOT) + "/libs/x.cpp").c_str(), 12, "bad %s", "y");
    EXPECT_STREQ(located.what(), "libs/x.cpp(12): bad y");

    const TvkException made = testing::MakeException();
    ASSERT_GT(made.GetCallstack().GetFrameCount(), 0u);
    const CallstackResolved resolved(made.GetCallstack());
    ASSERT_FALSE(resolved.Frames().empty());
    // The constructor's own frames are left out, so the function that made the exception comes
    // first.
    EXPECT_NE(resolved.Frames()[0].symbol.view().find("MakeException"), std::string_view::npos);
    const std::string what = made.what();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(what.rfind(made.GetMessage() + "\n,-- callstack", 0), 0u) << what;
    EXPECT_NE(made.GetMessage().find("callstack_test.cpp(42): made 7"), std::string::npos);
    // This compares pointers, not text: both calls must return the same buffer.
    EXPECT_EQ(made.what(), made.what());  // built once
}

}  // namespace
}  // namespace tvk::callstack
