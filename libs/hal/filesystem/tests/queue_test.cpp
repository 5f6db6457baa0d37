/*
 * Exercises the request queue, the registry and the folder handling of FileSystem with an
 * in-memory subclass, so neither disk nor worker thread is involved. A request goes from WriteFile
 * and its siblings into m_queue, is run by ProcessAllQueuedRequests through the Impl methods,
 * waits in m_answers, and reaches its callback when FileSystem::Service calls ServiceInstance. The
 * registry and the usage totals are static and shared by the tests of this process. Tests
 * therefore use their own names, measure against counts taken at their start, and call Service to
 * drop entries whose objects are gone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hal/filesystem/file_system.h"
#include "log_capture.h"

namespace tvk {
namespace {

using filesystem::DataArray;
using filesystem::QueueItem;

filesystem::DataArray Bytes(const std::string& text) {
    DataArray data(text.size());
    for (size_t i = 0; i < text.size(); ++i) data[i] = static_cast<uint8_t>(text[i]);
    return data;
}

// The size is passed along, so zero bytes inside the data survive the conversion.
std::string Text(const DataArray& data) { return std::string(reinterpret_cast<const char*>(data.data()), data.size()); }

// A kind without a worker: files live in a map, finished requests wait in a
// list until ServiceInstance answers them.
class MemoryFileSystem : public FileSystem {
public:
    MemoryFileSystem(const Filename& name, int scope, const std::string& subFolder, bool settingsStyle)
        : FileSystem(name, scope, subFolder, settingsStyle) {
        // ProcessAllQueuedRequests takes nothing from the queue while this is false, and no worker
        // exists here that could set it later.
        m_ready = true;
    }
    // Handed to FindOrCreateFileSystem as the factory. The count lets a test tell an object that
    // was found from one that was made.
    static shared_ptr<FileSystem> Make(const Filename& name, int scope, const std::string& subFolder,
                                       bool settingsStyle) {
        ++s_made;
        return shared_ptr<FileSystem>(new MemoryFileSystem(name, scope, subFolder, settingsStyle));
    }

    void SetReady(bool ready) { m_ready = ready; }
    size_t QueueSize() const {
        std::lock_guard<std::mutex> lock(m_queueLock);
        return m_queue.size();
    }
    // Gives each queued request as type number, colon and name, in queue order: a write of k is
    // "1:k", and a marker without a name is just "5:".
    std::vector<std::string> QueuedNames() const {
        std::lock_guard<std::mutex> lock(m_queueLock);
        std::vector<std::string> names;
        for (const QueueItem& item : m_queue) names.push_back(std::to_string(item.m_type) + ":" + item.m_filename.c_str());
        return names;
    }

    void UpdateStats() override {}
    int64_t GetQuotaBytes() override { return 1000; }
    int64_t GetUsageBytes() override { return m_usage; }
    void ServiceInstance() override {
        std::vector<QueueItem> answers;
        // The list is emptied before any callback runs. A callback that causes new answers then
        // adds them to m_answers, not to the vector being walked, and they wait for the next
        // Service.
        answers.swap(m_answers);
        for (QueueItem& item : answers) ProcessResponse(item);
    }
    void MoveFileSystem(const Filename& newRoot) override { m_moves.push_back(newRoot); }
    // The disk state is set before the hook, so the hook sees the file as being written. It is
    // cleared before Answer, because Answer swaps the item's content away and the name would be
    // gone.
    void WriteFileImpl(QueueItem& item) override {
        SetDiskState(item, filesystem::WRITE);
        if (m_duringWrite) m_duringWrite(item);
        m_files[std::string(item.m_filename)] = Text(item.m_data);
        SetDiskState(item, -1);
        Answer(item);
    }
    void ReadFileImpl(QueueItem& item) override {
        const auto it = m_files.find(std::string(item.m_filename));
        if (it == m_files.end()) {
            // A miss is still answered like a hit. The code in the item makes ProcessResponse
            // choose the error callback over the read callback.
            item.m_error.SetCode(ENOENT);
        } else {
            item.m_data = Bytes(it->second);
        }
        Answer(item);
    }
    void DeleteFileImpl(QueueItem& item) override {
        // Erasing an absent name does nothing, so deleting a missing file counts as success.
        m_files.erase(std::string(item.m_filename));
        Answer(item);
    }
    void ResetImpl(QueueItem& item) override {
        m_files.clear();
        // Pending ends when the reset runs, not when it is answered, so IsResetPending is already
        // false before Service calls the callback.
        m_resetPending = false;
        Answer(item);
    }
    // The markers only leave a trace in the log. They are not passed to Answer, so no response
    // follows them.
    void BeginTransactionImpl() override { m_log.push_back("begin"); }
    void EndTransactionImpl() override { m_log.push_back("end"); }

    // Records the request and parks it for ServiceInstance. The log line comes first because the
    // swap leaves the caller with an empty item; swapping also spares a copy of the data.
    void Answer(QueueItem& item) {
        m_log.push_back(std::to_string(item.m_type) + ":" + item.m_filename.c_str());
        m_answers.emplace_back();
        m_answers.back().swap(item);
    }

    static int s_made;
    int64_t m_usage = 0;
    std::map<std::string, std::string> m_files;
    std::vector<QueueItem> m_answers;
    std::vector<std::string> m_log;
    std::vector<Filename> m_moves;
    // Runs in the middle of a write, when the request has left the queue but is not finished.
    // Unset means no hook.
    std::function<void(QueueItem&)> m_duringWrite;
};
int MemoryFileSystem::s_made = 0;

// The cast is unchecked: it holds as long as the registered object for this name, scope and style
// came from Make.
shared_ptr<MemoryFileSystem> Get(const char* name, int scope, const char* sub, bool style = false) {
    return static_pointer_cast<MemoryFileSystem>(
        FileSystem::FindOrCreateFileSystem(name, scope, sub, style, &MemoryFileSystem::Make));
}

// Counts entries whose object still exists. The list holds weak pointers, so a released file
// system stays in it as an expired entry until Service runs.
size_t LiveEntries() {
    size_t n = 0;
    for (const auto& entry : FileSystem::m_FileSystemList) n += entry.expired() ? 0 : 1;
    return n;
}

// The sub-folder is not part of the key: asking again with "two" returns the object made with
// "one". A different name, scope or style gives a different object.
TEST(FileSystemRegistry, SameNameScopeAndStyleShareOneObject) {
    auto first = Get("Settings", FileSystem::USER_FOLDER, "one");
    auto again = Get("Settings", FileSystem::USER_FOLDER, "two");
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(first->GetRootFolder(), SystemPaths::GetUserFolder() / "one");  // the first sub-folder stays
    EXPECT_NE(Get("Settings", FileSystem::CACHE_FOLDER, "one").get(), first.get());
    auto styled = Get("Settings", FileSystem::USER_FOLDER, "one", true);
    EXPECT_NE(styled.get(), first.get());
    EXPECT_TRUE(styled->IsSettingsStyle());
    EXPECT_NE(Get("Other", FileSystem::USER_FOLDER, "one").get(), first.get());
}

TEST(FileSystemRegistry, ReleasedFileSystemsAreMadeAgainAndDroppedByService) {
    // Clears expired entries of earlier tests first; otherwise the later Service would drop those
    // too and the count would not be before + 1.
    FileSystem::Service();
    const size_t before = FileSystem::m_FileSystemList.size();
    const int made = MemoryFileSystem::s_made;
    {
        auto fs = Get("Shaders", FileSystem::CACHE_FOLDER, "s");
        EXPECT_EQ(FileSystem::m_FileSystemList.size(), before + 1);
    }
    // The first object is gone, so this makes a second one (made + 2). Its entry joins the expired
    // one, giving before + 2 until Service drops the dead entry.
    auto fresh = Get("Shaders", FileSystem::CACHE_FOLDER, "s");
    EXPECT_EQ(MemoryFileSystem::s_made, made + 2);
    EXPECT_EQ(FileSystem::m_FileSystemList.size(), before + 2);
    FileSystem::Service();
    EXPECT_EQ(FileSystem::m_FileSystemList.size(), before + 1);
    EXPECT_EQ(LiveEntries(), FileSystem::m_FileSystemList.size());
}

TEST(FileSystemRegistry, RootFolderComesFromTheScope) {
    EXPECT_EQ(Get("R1", FileSystem::CACHE_FOLDER, "sub")->GetRootFolder(), SystemPaths::GetCacheFolder() / "sub");
    EXPECT_EQ(Get("R2", FileSystem::USER_FOLDER, "sub")->GetRootFolder(), SystemPaths::GetUserFolder() / "sub");
    // A scope that is neither the cache nor the user folder has no root at all, whatever the
    // sub-folder.
    EXPECT_TRUE(Get("R3", 7, "sub")->GetRootFolder().IsEmpty());
    EXPECT_EQ(SystemPaths::GetCacheFolder(), Filename(std::getenv("HOME")) / "Torvik");
}

TEST(FileSystemRegistry, FolderChangesMoveOnlyFileSystemsOfThatScope) {
    auto cache = Get("MoveC", FileSystem::CACHE_FOLDER, "c");
    auto user = Get("MoveU", FileSystem::USER_FOLDER, "u");
    const Filename original = SystemPaths::GetCacheFolder();
    const Filename moved = original / "moved";
    SystemPaths::SetCacheFolder(moved);
    // Puts the shared folder back for later tests, and counts as a second move, which is why two
    // are expected.
    SystemPaths::SetCacheFolder(original);
    ASSERT_EQ(cache->m_moves.size(), 2u);
    EXPECT_EQ(cache->m_moves[0], moved / "c");
    EXPECT_EQ(cache->m_moves[1], original / "c");
    EXPECT_TRUE(user->m_moves.empty());
    cache.reset();  // unregistered: no longer told
    SystemPaths::SetUserFolder(SystemPaths::GetUserFolder() / "u2");
    ASSERT_EQ(user->m_moves.size(), 1u);
    EXPECT_EQ(user->m_moves[0], SystemPaths::GetUserFolder() / "u");
}

// Gives each test a file system with an empty queue, and a list in which callbacks note what they
// were told, in order.
class FileSystemQueue : public ::testing::Test {
protected:
    FileSystemQueue() : m_fs(Get("Queue", 42, "q")) {}
    ~FileSystemQueue() override {
        // The reference has to go before Service, so that the entry has expired by then and is
        // dropped. The next test then gets a new object instead of this one with its leftovers.
        m_fs.reset();
        FileSystem::Service();
    }
    shared_ptr<MemoryFileSystem> m_fs;
    std::vector<std::string> m_calls;

    // The callback keeps the tag pointer and the fixture, not copies, so both must outlive it; the
    // tests pass string literals.
    filesystem::DoneCallback Done(const char* tag) {
        return [this, tag](const Filename& name) { m_calls.push_back(std::string(tag) + " " + name.c_str()); };
    }
    filesystem::ErrorCallback Fail() {
        return [this](const Filename& name, int code, const char* text) {
            m_calls.push_back("error " + std::string(name) + " " + std::to_string(code) + " " + text);
        };
    }
};

TEST_F(FileSystemQueue, RequestsAreAnsweredOnlyByService) {
    m_fs->WriteFile("a", Bytes("alpha"), false, Done("wrote"), Fail());
    m_fs->ReadFile("a", [this](const Filename& name, DataArray bytes) {
        m_calls.push_back("read " + std::string(name) + " " + Text(bytes));
    }, Fail());
    m_fs->ReadFile("missing", [this](const Filename&, DataArray) { m_calls.push_back("read missing"); }, Fail());
    m_fs->DeleteFile("a", Done("deleted"));
    m_fs->DeleteFile("missing");  // no callbacks at all
    // Runs all five requests in queue order, so the read finds what the write stored. Only the
    // answers are held back: no callback has been called at this point.
    m_fs->ProcessAllQueuedRequests();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(m_fs->QueueSize(), 0u);

    // Five answers yield four calls, since the last delete carries no callback.
    FileSystem::Service();
    const std::vector<std::string> expected = {
        "wrote a", "read a alpha", "error missing 2 " + std::string(std::strerror(ENOENT)), "deleted a"};
    EXPECT_EQ(m_calls, expected);
}

TEST_F(FileSystemQueue, EveryWriteFormDeliversTheSameBytes) {
    const filesystem::ByteArray plain{'x', 'y'};
    filesystem::ByteArray movedPlain{'x', 'y'};
    filesystem::BucketByteArray bucket(2);
    bucket[0] = 'x';
    bucket[1] = 'y';
    DataArray own = Bytes("xy");
    m_fs->WriteFile("copy", plain, false);
    m_fs->WriteFile("plain", std::move(movedPlain), false);
    m_fs->WriteFile("bucket", std::move(bucket), false);
    m_fs->WriteFile("own", std::move(own), false);
    EXPECT_EQ(plain.size(), 2u);  // copied, not taken
    // Looking at the moved-from arrays is intended: the moving overloads must leave the caller's
    // array empty.
    EXPECT_TRUE(movedPlain.empty());
    EXPECT_TRUE(bucket.empty());
    EXPECT_TRUE(own.empty());
    m_fs->ProcessAllQueuedRequests();
    for (const char* name : {"copy", "plain", "bucket", "own"}) EXPECT_EQ(m_fs->m_files[name], "xy") << name;
}

TEST_F(FileSystemQueue, ResetAndTransactionMarkers) {
    EXPECT_FALSE(m_fs->IsResetPending());
    bool resetDone = false;
    m_fs->BeginTransaction();
    m_fs->WriteFile("k", Bytes("v"), false);
    m_fs->EndTransaction();
    // The reset takes its place behind the write instead of overtaking it, yet IsResetPending is
    // true from this call on. The log shows the write still ran before the files were cleared.
    m_fs->Reset([&] { resetDone = true; });
    EXPECT_TRUE(m_fs->IsResetPending());
    EXPECT_EQ(m_fs->QueuedNames(), (std::vector<std::string>{"5:", "1:k", "6:", "3:"}));
    m_fs->ProcessAllQueuedRequests();
    EXPECT_EQ(m_fs->m_log, (std::vector<std::string>{"begin", "1:k", "end", "3:"}));
    EXPECT_TRUE(m_fs->m_files.empty());
    EXPECT_FALSE(m_fs->IsResetPending());
    FileSystem::Service();
    EXPECT_TRUE(resetDone);
}

TEST_F(FileSystemQueue, RequestsOfAFileSystemThatIsNotReadyAreDropped) {
    m_fs->SetReady(false);
    EXPECT_EQ(m_fs->GetFileStatus("a"), -1);
    m_fs->WriteFile("a", Bytes("1"), false, Done("wrote"));
    m_fs->ProcessAllQueuedRequests();
    EXPECT_EQ(m_fs->QueueSize(), 1u);  // nothing taken while not ready
    QueueItem item;
    item.m_type = filesystem::WRITE;
    item.m_filename = "b";
    // Goes around the queue, so this checks that ProcessRequest itself drops the item when the
    // file system is not ready.
    m_fs->ProcessRequest(item);
    EXPECT_TRUE(m_fs->m_files.empty());
    FileSystem::Service();
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(FileSystemQueue, ScheduledActionCoversQueuedAndRunningButNotFinishedWork) {
    m_fs->WriteFile("f", Bytes("1"), false);
    EXPECT_TRUE(m_fs->FileHasScheduledAction("f", filesystem::WRITE));
    EXPECT_FALSE(m_fs->FileHasScheduledAction("f", filesystem::READ));
    EXPECT_FALSE(m_fs->FileHasScheduledAction("g", filesystem::WRITE));
    bool duringWrite = false;
    // Neither -1, the idle state, nor a request type, so a hook that never ran cannot pass for a
    // real status.
    int statusDuringWrite = -2;
    // By now the request has left the queue, so both answers can only come from the disk state
    // that WriteFileImpl set.
    m_fs->m_duringWrite = [&](QueueItem& item) {
        duringWrite = m_fs->FileHasScheduledAction(item.m_filename, filesystem::WRITE);
        statusDuringWrite = m_fs->GetFileStatus(item.m_filename);
    };
    m_fs->ProcessAllQueuedRequests();
    EXPECT_TRUE(duringWrite);  // out of the queue, but in progress
    EXPECT_EQ(statusDuringWrite, filesystem::WRITE);
    EXPECT_FALSE(m_fs->FileHasScheduledAction("f", filesystem::WRITE));
    EXPECT_EQ(m_fs->GetDiskState("f"), -1);
    m_fs->SetDiskState("z", filesystem::READ);
    m_fs->ResetDiskState();
    EXPECT_EQ(m_fs->GetDiskState("z"), -1);
}

// A match needs type and name; the data is not compared. The queue 1:a, 0:a, 1:a becomes 0:a, 1:a,
// which shows that the first write went: dropping the last would leave 1:a, 0:a.
TEST_F(FileSystemQueue, RemoveQueryDropsTheFirstMatchOrComplains) {
    m_fs->WriteFile("a", Bytes("1"), false);
    m_fs->ReadFile("a", {});
    m_fs->WriteFile("a", Bytes("2"), false);
    QueueItem write;
    write.m_type = filesystem::WRITE;
    write.m_filename = "a";
    m_fs->RemoveQuery(write);
    EXPECT_EQ(m_fs->QueuedNames(), (std::vector<std::string>{"0:a", "1:a"}));
    test::LogCapture log;
    write.m_filename = "b";
    m_fs->RemoveQuery(write);
    EXPECT_TRUE(log.Contains("Tried to RemoveQuery a non existant query"));
    EXPECT_EQ(m_fs->QueueSize(), 2u);
}

// One call runs at most one request. A marker at the front runs itself; otherwise the first
// request for the finished file runs, even past other files, but the search ends at a marker. With
// b, a, a queued and a finished, the first a runs and b, a remain.
TEST_F(FileSystemQueue, QueuedRequestForTheSameFileRunsNextButNotPastAMarker) {
    struct Case {
        std::vector<std::pair<filesystem::RequestType, const char*>> queue;
        const char* finished;
        std::vector<std::string> ran;
        std::vector<std::string> left;
    };
    using R = filesystem::RequestType;
    // In the last case the reset has the same empty name as the finished request. It must still
    // stay behind b, because markers are not matched by name.
    const Case cases[] = {
        {{{R::WRITE, "b"}, {R::WRITE, "a"}, {R::WRITE, "a"}}, "a", {"1:a"}, {"1:b", "1:a"}},
        {{{R::WRITE, "b"}, {R::BEGIN_TRANSACTION, ""}, {R::WRITE, "a"}}, "a", {}, {"1:b", "5:", "1:a"}},
        {{{R::END_TRANSACTION, ""}, {R::WRITE, "a"}}, "a", {"end"}, {"1:a"}},
        {{{R::WRITE, "b"}}, "a", {}, {"1:b"}},
        {{{R::WRITE, "b"}, {R::RESET, ""}}, "", {}, {"1:b", "3:"}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty queue and log, which the release and Service at the end of the
        // loop provide.
        auto fs = Get("Order", 43, "o");
        for (const auto& [type, name] : c.queue) {
            QueueItem item;
            item.m_type = type;
            item.m_filename = name;
            fs->PushQuery(item);
        }
        QueueItem finished;
        finished.m_type = filesystem::WRITE;
        finished.m_filename = c.finished;
        fs->ProcessQueuedRequest(finished);
        EXPECT_EQ(fs->m_log, c.ran) << c.finished;
        EXPECT_EQ(fs->QueuedNames(), c.left) << c.finished;
        fs.reset();
        FileSystem::Service();
    }
}

TEST_F(FileSystemQueue, FinishedRequestClearsItsStateAndPullsTheNextOne) {
    m_fs->WriteFile("a", Bytes("2"), false);
    QueueItem done;
    done.m_type = filesystem::WRITE;
    done.m_filename = "a";
    m_fs->SetDiskState(done, filesystem::WRITE);
    // Clears the state of the finished write and then runs the queued one for the same file,
    // without any call to ProcessAllQueuedRequests.
    m_fs->FinishedRequest(done);
    EXPECT_EQ(m_fs->m_files["a"], "2");
    EXPECT_EQ(m_fs->GetDiskState("a"), -1);
    EXPECT_EQ(m_fs->QueueSize(), 0u);
}

TEST_F(FileSystemQueue, UnknownRequestTypesAreLoggedAndDropped) {
    test::LogCapture log;
    QueueItem item;
    // A value that neither ProcessRequest nor ProcessResponse handles. Both log it, and the done
    // callback stays uncalled.
    item.m_type = static_cast<filesystem::RequestType>(4);
    item.m_onDone = Done("never");
    m_fs->ProcessRequest(item);
    EXPECT_TRUE(log.Contains("FileSystem::ProcessRequest: Unknown request type: 4"));
    m_fs->ProcessResponse(item);
    EXPECT_TRUE(log.Contains("FileSystem::ProcessResponse: Unknown request type: 4"));
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(FileSystemQueue, AnErrorCallsOnlyTheErrorCallback) {
    QueueItem item;
    item.m_type = filesystem::WRITE;
    item.m_filename = "w";
    item.m_onDone = Done("wrote");
    item.m_onError = Fail();
    item.m_error.SetCode(EIO);
    m_fs->ProcessResponse(item);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"error w 5 " + std::string(std::strerror(EIO))}));
    item.m_onError = nullptr;
    // The done callback is still set here, so this also shows that a failure without an error
    // callback does not fall back to it.
    m_fs->ProcessResponse(item);  // no error callback: nothing at all
    EXPECT_EQ(m_calls.size(), 1u);
}

TEST(FileSystemService, UsageIsSummedPerScope) {
    FileSystem::Service();
    auto cache = Get("U1", FileSystem::CACHE_FOLDER, "a");
    auto user = Get("U2", FileSystem::USER_FOLDER, "b");
    auto other = Get("U3", 9, "c");
    cache->m_usage = 100;
    user->m_usage = 20;
    other->m_usage = 5;
    FileSystem::Service();
    // Scope 9 is counted with the cache folder: 100 + 5. Only the user scope goes into the other
    // total.
    EXPECT_EQ(FileSystem::m_cacheFolderUsage.load(), 105);
    EXPECT_EQ(FileSystem::m_userFolderUsage.load(), 20);
    // The base keeps no index callback.
    EXPECT_FALSE(cache->SetIndexUpdateCallback([](int) { return static_cast<DataArray*>(nullptr); }));
}

// Starts from 0 and takes hash * 31 + character for each character, so order matters: "ab" gives
// 97 * 31 + 98 = 3105 and "ba" gives 98 * 31 + 97 = 3135.
TEST(FileSystemHash, NameHashIsTimesThirtyOnePlusCharacter) {
    EXPECT_EQ(filesystem::hash32(""), 0u);
    EXPECT_EQ(filesystem::hash32("ab"), 97u * 31u + 98u);
    EXPECT_NE(filesystem::hash32("ab"), filesystem::hash32("ba"));
}

}  // namespace
}  // namespace tvk
