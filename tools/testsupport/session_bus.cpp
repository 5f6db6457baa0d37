/*
 * Runs a dbus-daemon for one test and plays the desktop portal on it. PrivateSessionBus writes the
 * configuration and service scripts into a temporary folder, forks a keeper that starts the
 * daemon, reads the address back through a pipe and puts it in DBUS_SESSION_BUS_ADDRESS.
 * PortalPeer connects to the address in that variable, so the bus has to be up first; its thread
 * owns the connection, answers the calls and notes what was asked. Scripts report through mark
 * files in the folder, which therefore outlives the processes.
 */
#include "session_bus.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "private_bus_config.h"

namespace tvk::test {

namespace {

// A file of the given text and mode; false when it could not be written whole.
bool WriteFile(const std::string& path, const std::string& text, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first in the condition so that the descriptor is released even after a short
    // write.
    return ::close(fd) == 0 && whole;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The program on PATH, found before the fork (the child only execs).
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    // The last folder ends at size(), which puts begin at size() + 1 and ends the loop: "/a:/b"
    // gives 0 to 2, then 3 to 5, then begin is 6. Empty entries are skipped.
    while (begin <= folders.size()) {
        const size_t end = std::min(folders.find(':', begin), folders.size());
        const std::string candidate = folders.substr(begin, end - begin) + "/" + name;
        if (end > begin && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        begin = end + 1;
    }
    return std::string();
}

// The keeper is the bus's parent: it reaps the daemon and, as the subreaper
// of its group, every process the daemon started once its parent is gone.
// A test that dies takes the whole group with it.
void EndGroup(int) {
    ::kill(0, SIGKILL);
}

// In the child of a fork: nothing here allocates.
[[noreturn]] void RunKeeper(const char* daemon, const char* configOption, int addressFd, pid_t test) {
    ::setpgid(0, 0);
    ::signal(SIGUSR1, &EndGroup);
    ::prctl(PR_SET_PDEATHSIG, SIGUSR1);
    // The death signal covers only a parent that dies after the prctl, so the parent is checked
    // once it is set. EndGroup kills the caller's whole group; setpgid has to come before it, or
    // that group would be the test's.
    if (::getppid() != test) EndGroup(0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // No stream of the test's stays open in the group: the daemon's and its
    // services' output goes nowhere, and the address comes on descriptor 3.
    if (addressFd == 3) {
        ::fcntl(3, F_SETFD, 0);
    } else {
        ::dup2(addressFd, 3);
    }
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
    ::close_range(4, ~0U, 0);
    // The keeper stays behind as the parent while its child becomes the daemon. It forks before it
    // ignores SIGTERM, because an ignored signal stays ignored through exec and the daemon must
    // still end on it. If exec fails, the child's exit closes the last write end of the pipe, and
    // the constructor reads end of file instead of an address.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGUSR1, SIG_DFL);
        ::execl(daemon, "dbus-daemon", configOption, "--nofork", "--nopidfile", "--print-address=3",
                nullptr);
        ::_exit(127);
    }
    ::close(3);
    // The end's SIGTERM is for the daemon and its services; this process
    // stays to reap them.
    ::signal(SIGTERM, SIG_IGN);
    // As subreaper the keeper also inherits orphaned services, so waitpid fails with ECHILD only
    // when none of its descendants is left. Its own exit thus tells Stop that they have all ended.
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    ::_exit(0);
}

// Removes the folder with everything in it.
void RemoveFolder(const std::string& folder) {
    ::nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p), 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}

}  // namespace

// Gives up at the first failure, with m_address empty and the environment untouched. m_folder is
// set as soon as the folder exists, so the destructor removes it in that case too.
PrivateSessionBus::PrivateSessionBus(std::vector<Activatable> services) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tvk_bus_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    const std::string daemon = FindProgram("dbus-daemon");
    if (daemon.empty() || !WriteConfiguration(services)) return;
    // Built before the fork, like the daemon's path, because the child may not allocate: another
    // thread of the test could hold the allocator's lock at the fork.
    const std::string configOption = "--config-file=" + m_folder + "/bus.conf";
    int fds[2];
    // Close-on-exec keeps the write end out of other programs the test starts meanwhile; a copy
    // there would hold back the end of file that reports a failed daemon.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t test = ::getpid();
    m_keeper = ::fork();
    if (m_keeper == 0) {
        ::close(fds[0]);
        RunKeeper(daemon.c_str(), configOption.c_str(), fds[1], test);
    }
    ::close(fds[1]);
    if (m_keeper < 0) {
        ::close(fds[0]);
        return;
    }
    // The group exists before the first signal to it can be sent.
    ::setpgid(m_keeper, m_keeper);
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // The time left is worked out anew for each byte, so the ten seconds cover the whole
        // address.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable {fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    ::close(fds[0]);
    if (line.empty()) return;
    m_address = line;
    // Saved only now that a bus is running. The destructor takes a non-empty m_address as the sign
    // that the variable was replaced.
    if (const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        m_hadAddress = true;
        m_savedAddress = saved;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

bool PrivateSessionBus::WriteConfiguration(const std::vector<Activatable>& services) {
    const std::string folder = m_folder + "/services";
    const std::string marks = m_folder + "/marks";
    if (::mkdir(folder.c_str(), 0700) != 0 || ::mkdir(marks.c_str(), 0700) != 0) return false;
    for (const Activatable& service : services) {
        const std::string script = folder + "/" + service.name + ".sh";
        const std::string mark = marks + "/" + service.name;
        // Marked at its start and its end (the end of the group); a stand-in
        // takes no name and answers nothing.
        const std::string body = service.script.empty() ? "while :; do sleep 3600 & wait $!; done\n" : service.script;
        // The trap's command is in single quotes, so the path inside it takes double ones. The
        // default body waits on a background sleep because a shell runs a trap only after a
        // foreground command returns, but breaks off wait at once; the .ended mark then follows
        // the signal without delay.
        const std::string text = "#!/bin/sh\n"
                                 ": > '" + mark + ".started'\n"
                                 "trap ': > \"" + mark + ".ended\"; exit 0' TERM INT HUP\n" + body;
        if (!WriteFile(script, text, 0700)) return false;
        const std::string file = "[D-BUS Service]\nName=" + service.name + "\nExec=" + script + "\n";
        if (!WriteFile(folder + "/" + service.name + ".service", file, 0600)) return false;
    }
    const std::string config = PrivateBusConfiguration(m_folder, m_folder + "/services");
    return WriteFile(m_folder + "/bus.conf", config, 0600);
}

bool PrivateSessionBus::StandInStarted(const std::string& name) const {
    return !m_folder.empty() && Exists(m_folder + "/marks/" + name + ".started");
}

bool PrivateSessionBus::StandInEnded(const std::string& name) const {
    // The script's trap writes this mark on TERM, INT or HUP; SIGKILL cannot be trapped and leaves
    // none.
    return !m_folder.empty() && Exists(m_folder + "/marks/" + name + ".ended");
}

std::optional<std::chrono::system_clock::time_point> PrivateSessionBus::StandInStartTime(const std::string& name) const {
    struct stat st {};
    if (m_folder.empty() || ::stat((m_folder + "/marks/" + name + ".started").c_str(), &st) != 0) return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

void PrivateSessionBus::Stop() {
    // Makes a second call do nothing. It also keeps a failed fork's -1 from being negated into
    // process 1, and a 0 from meaning the test's own group.
    if (m_keeper <= 0) return;
    ::kill(-m_keeper, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // WNOHANG gives 0 while the keeper runs, and it runs until it has reaped its last descendant,
    // so this waits for the daemon and its services too.
    while (::waitpid(m_keeper, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            // Something of the group ignores the end: all of it goes now.
            ::kill(-m_keeper, SIGKILL);
            ::waitpid(m_keeper, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_keeper = -1;
}

PrivateSessionBus::~PrivateSessionBus() {
    if (!m_address.empty()) {
        if (m_hadAddress) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress.c_str(), 1);
        } else {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }
    // Stop comes before the folder's removal: on SIGTERM the scripts still write their .ended
    // marks there.
    Stop();
    if (!m_folder.empty()) RemoveFolder(m_folder);
}

namespace {

// The value of a string or boolean option of an a{sv} argument.
void ReadOptions(DBusMessageIter& array, std::string& token, bool& directory) {
    // A key that is absent or has another type leaves token or directory as the caller set it, so
    // the caller's values are the defaults.
    DBusMessageIter dict;
    for (dbus_message_iter_recurse(&array, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &variant);
        const std::string name = key;
        if (name == "handle_token" && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
            const char* value = nullptr;
            dbus_message_iter_get_basic(&variant, &value);
            token = value;
        } else if (name == "directory" && dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
            dbus_bool_t value = FALSE;
            dbus_message_iter_get_basic(&variant, &value);
            directory = value;
        }
    }
}

// The request object the portal names for a call with the token.
std::string RequestHandle(DBusMessage* message, const std::string& token) {
    // The + 1 drops the colon of the unique bus name, and dots become underscores, as an object
    // path allows neither: ":1.42" with token "t" gives
    // "/org/freedesktop/portal/desktop/request/1_42/t".
    std::string sender = dbus_message_get_sender(message) + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
}

}  // namespace

void PortalPeer::AnswerFileChooser(DBusConnection* connection, DBusMessage* message) {
    DBusMessageIter it;
    dbus_message_iter_init(message, &it);
    dbus_message_iter_next(&it);  // the parent window
    const char* title = nullptr;
    dbus_message_iter_get_basic(&it, &title);
    dbus_message_iter_next(&it);
    std::string token = "t";
    bool directory = false;
    ReadOptions(it, token, directory);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastTitle = title;
    }
    // Stored, like the title, before the count goes up, so a test that waits for the count finds
    // both set.
    m_askedForDirectory = directory;
    // Counted before the answer goes out: the client may act on the
    // answer before this thread runs again.
    ++m_requests;
    if (m_answer == Answer::SILENT) return;
    const std::string handle = RequestHandle(message, token);
    const char* handleText = handle.c_str();
    DBusMessage* reply = dbus_message_new_method_return(message);
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handleText, DBUS_TYPE_INVALID);
    // The reply is queued before the signal, and one connection keeps its order, so the client
    // learns the handle before the Response arrives on it.
    dbus_connection_send(connection, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* signal = dbus_message_new_signal(handleText, "org.freedesktop.portal.Request", "Response");
    dbus_message_set_destination(signal, dbus_message_get_sender(message));
    DBusMessageIter out, results;
    // In the portal's protocol 0 means the user went through with it and 1 that they cancelled.
    const dbus_uint32_t response = m_answer == Answer::CHOOSE ? 0 : 1;
    dbus_message_iter_init_append(signal, &out);
    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response);
    // The results dictionary is part of the signal's signature, so it is opened and closed even
    // when there is no choice and it stays empty.
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (m_answer == Answer::CHOOSE) {
        DBusMessageIter entry, variant, uris;
        const char* key = "uris";
        const char* uri = m_uri.c_str();
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&out, &results);
    dbus_connection_send(connection, signal, nullptr);
    dbus_message_unref(signal);
    dbus_connection_flush(connection);
}

void PortalPeer::AnswerOpenUri(DBusConnection* connection, DBusMessage* message) {
    OpenedUri opened;
    DBusMessageIter it;
    const char* text = nullptr;
    if (dbus_message_iter_init(message, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
        dbus_message_iter_get_basic(&it, &text);
        opened.parentWindow = text;
        dbus_message_iter_next(&it);
    }
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
        dbus_message_iter_get_basic(&it, &text);
        opened.uri = text;
        dbus_message_iter_next(&it);
    }
    // Only the number of options is kept: a dictionary with two entries gives 2, an empty one
    // leaves the count as it was.
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
        DBusMessageIter dict;
        for (dbus_message_iter_recurse(&it, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&dict))
            ++opened.options;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_openedUris.push_back(opened);
    }
    if (m_answer == Answer::SILENT) return;
    // The portal's own answer: the request it goes on with, before the page
    // is opened.
    const std::string handle = RequestHandle(message, "t");
    const char* handleText = handle.c_str();
    // The call is answered with the handle alone; no Response signal follows here, unlike in
    // AnswerFileChooser.
    DBusMessage* reply = dbus_message_new_method_return(message);
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handleText, DBUS_TYPE_INVALID);
    dbus_connection_send(connection, reply, nullptr);
    dbus_message_unref(reply);
    dbus_connection_flush(connection);
}

PortalPeer::PortalPeer(Answer answer, std::string uri) : m_answer(answer), m_uri(std::move(uri)) {
    // Started in the body, when m_answer and m_uri already have the values that Run's handlers
    // read.
    m_thread = std::thread([this] { Run(); });
}

PortalPeer::~PortalPeer() {
    m_stop = true;
    m_thread.join();
}

// m_ready is 0 while Run connects, 1 once it owns the portal's name and -1 if it failed. A failure
// therefore returns false at once, and only a stalled start uses up the ten seconds.
bool PortalPeer::WaitReady() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_ready.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_ready.load() == 1;
}

void PortalPeer::Run() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with the code under test in the same process, and it is
    // the kind that its opener may and must close.
    DBusConnection* connection = address != nullptr ? dbus_connection_open_private(address, &error) : nullptr;
    // Registering comes first, since the bus accepts no name request before it. DO_NOT_QUEUE makes
    // a name that is already taken a failure, rather than a place in a queue with the calls going
    // elsewhere.
    if (connection == nullptr || !dbus_bus_register(connection, &error) ||
        dbus_bus_request_name(connection, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        dbus_error_free(&error);
        if (connection != nullptr) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
        m_ready = -1;
        return;
    }
    m_ready = 1;
    // Waits at most 20 ms for traffic, so that m_stop is seen soon after the destructor sets it,
    // and returns false once the bus has gone. It dispatches nothing; the inner loop takes out all
    // the messages that have arrived.
    while (!m_stop.load() && dbus_connection_read_write(connection, 20)) {
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile")) {
                AnswerFileChooser(connection, message);
            } else if (dbus_message_is_method_call(message, "org.freedesktop.portal.OpenURI", "OpenURI")) {
                AnswerOpenUri(connection, message);
            }
            dbus_message_unref(message);
        }
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

}  // namespace tvk::test
