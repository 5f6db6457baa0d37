// Linked into every test program (tvk_test_program) and every benchmark
// program: before anything else of the process runs, the program is sealed
// from the desktop it was started from. It gets a folder of its own under
// TMPDIR (/tmp when unset) holding a home, a temporary folder and a
// runtime folder; HOME, TMPDIR and
// XDG_RUNTIME_DIR name them, and every variable that names one of the
// user's folders or services goes. With no bus address and a runtime folder
// that holds no bus, the bus libraries find no session bus to reach; a test
// that wants one starts its own (session_bus.h). The folder goes, whole,
// when the process that made it ends.
//
// Run from the executable's pre-initialisation array: ahead of every
// shared library's static constructors and the program's own (the heap's
// installer among them), before any thread, so nothing has read the
// environment yet. Nothing here allocates through the program's heap. The
// C library's start then sets the environment back to the one on the
// stack (which it has not set yet when this runs: the one given here is
// used), before the program's own constructors: the first of them
// (priority 101, with the heap's installer, which reads none) puts the
// sealed one in place again.
//
// A test program started by a sealed one (a death test's child, a second
// instance a test runs) finds its parent's folder in TVK_TEST_SEAL and stays
// within it: it keeps the environment its parent gave it, but for a home of
// its own unless TVK_KEEP_HOME says the given one is meant. Only the maker
// removes the folder, so a forked child's exit leaves its parent's alone,
// and a child killed before its end leaves nothing outside it.
//
// Where the run collects the sanitizers' reports (TVK_SANITIZER_REPORTS
// names its folder: tools/test.sh --sanitize, --tsan), the program gets a
// folder of its own there too, with its command, and every report of the
// program and of every process it starts (which inherit the log path the
// sanitizers' options now name) is written into it, named by the process's
// program and id: a child's report whose test passed is still heard, and
// the run tells whose test it was.
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSealVariable = "TVK_TEST_SEAL";

// What names the user's own folders, buses, sockets and agents.
constexpr const char* kUsersServices[] = {
    "XDG_CONFIG_HOME",          "XDG_CACHE_HOME",       "XDG_DATA_HOME",         "XDG_STATE_HOME",
    "DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE", "WAYLAND_DISPLAY",
    "WAYLAND_SOCKET",           "PULSE_SERVER",         "PULSE_RUNTIME_PATH",    "PULSE_COOKIE",
    "PIPEWIRE_REMOTE",          "PIPEWIRE_RUNTIME_DIR", "JACK_DEFAULT_SERVER",   "AT_SPI_BUS_ADDRESS",
    "SESSION_MANAGER",          "SSH_AUTH_SOCK",        "GPG_AGENT_INFO",        "GNOME_KEYRING_CONTROL",
    "GNOME_KEYRING_PID",        "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID",
};

// The sanitizers' options a process reads at its start: each names the
// same log path (whichever of them a runtime parses last decides).
constexpr const char* kSanitizerOptions[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"};

char g_folder[PATH_MAX];
pid_t g_maker = 0;
char** g_sealed = nullptr;  // the environment as sealed

[[noreturn]] void Refuse(const char* what, const char* path) {
    fprintf(stderr, "test seal: cannot %s %s: %s\n", what, path, strerror(errno));
    _exit(1);
}

void Join(char* out, const char* folder, const char* name) {
    if (snprintf(out, PATH_MAX, "%s/%s", folder, name) >= PATH_MAX) {
        errno = ENAMETOOLONG;
        Refuse("name a folder in", folder);
    }
}

void MakeFolder(const char* path, mode_t mode) {
    // chmod: the mode whatever the umask.
    if (mkdir(path, mode) != 0 || chmod(path, mode) != 0) Refuse("make", path);
}

int MakeRemovable(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_D || type == FTW_DNR) chmod(path, S_IRWXU);
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

void RemoveSeal() {
    if (getpid() != g_maker) return;
    // Not into a file system a test left mounted below (a full disk's).
    nftw(g_folder, MakeRemovable, 32, FTW_PHYS | FTW_MOUNT);
    nftw(g_folder, RemoveEntry, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

// The program's arguments, one a line, in the folder's "command": a folder
// left by a program killed before its end (a test at its time-out), or one
// of sanitizer reports, tells the run's check which test it was.
void WriteCommand(const char* folder, int argc, char** argv) {
    char path[PATH_MAX];
    Join(path, folder, "command");
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) Refuse("make", path);
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
        const size_t length = strlen(argv[i]);
        if (write(fd, argv[i], length) != ssize_t(length) || write(fd, "\n", 1) != 1) Refuse("write", path);
    }
    close(fd);
}

}  // namespace

// The runtimes' own call: where this process's next report goes. Weak: a
// build without a sanitizer has none.
extern "C" void __sanitizer_set_report_path(const char* path) __attribute__((weak));

namespace {

// The run's reports folder gets one of the program's: its command, and the
// log path ("<folder>/report", to which each runtime adds the program's
// name and the process's id) in every sanitizer's options, for the
// processes it starts, and for this one, whose runtime has read its
// options already.
void SendReportsTo(const char* reports, const char* program, int argc, char** argv) {
    static char folder[PATH_MAX];
    static char prefix[PATH_MAX];
    if (snprintf(folder, sizeof folder, "%s/%.16s-XXXXXX", reports, program) >= int(sizeof folder)) {
        errno = ENAMETOOLONG;
        Refuse("make a folder in", reports);
    }
    if (mkdtemp(folder) == nullptr) Refuse("make", folder);
    // A check run as another user writes its reports here too.
    if (chmod(folder, 01777) != 0) Refuse("open", folder);
    WriteCommand(folder, argc, argv);
    Join(prefix, folder, "report");
    // Quoted, so the path may hold the options' separators (a space, a
    // colon); the quote itself it may not.
    if (strchr(prefix, '\'') != nullptr) {
        errno = EINVAL;
        Refuse("name sanitizer logs in", folder);
    }
    for (const char* name : kSanitizerOptions) {
        static char options[3 * PATH_MAX];
        const char* given = getenv(name);
        if (snprintf(options, sizeof options, "%s%slog_path='%s'", given != nullptr ? given : "",
                     given != nullptr && *given != '\0' ? ":" : "", prefix) >= int(sizeof options)) {
            errno = E2BIG;
            Refuse("extend", name);
        }
        setenv(name, options, 1);
    }
    setenv("TVK_SANITIZER_LOG", prefix, 1);
    if (__sanitizer_set_report_path != nullptr) __sanitizer_set_report_path(prefix);
}

void Seal(int argc, char** argv, char** environment) {
    // The C library has not set its own pointer yet.
    environ = environment;
    const char* inherited = getenv(kSealVariable);
    struct stat st;
    if (inherited != nullptr && stat(inherited, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (getenv("TVK_KEEP_HOME") != nullptr) return;
        char home[PATH_MAX];
        Join(home, inherited, "home.XXXXXX");
        if (mkdtemp(home) == nullptr) Refuse("make", home);
        setenv("HOME", home, 1);
        g_sealed = environ;
        return;
    }

    const char* base = getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    // The program's name in the folder's tells whose a leftover one is.
    const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "test";
    if (const char* slash = strrchr(program, '/')) program = slash + 1;
    if (snprintf(g_folder, sizeof g_folder, "%s/tvk-%.16s-XXXXXX", base, program) >= int(sizeof g_folder)) {
        errno = ENAMETOOLONG;
        Refuse("make a folder in", base);
    }
    if (mkdtemp(g_folder) == nullptr) Refuse("make", g_folder);
    g_maker = getpid();
    atexit(RemoveSeal);
    // Passable, not readable, and the temporary folder anyone's to write
    // in, as /tmp is. A check run as another user (RunUnprivileged) does
    // not count on it: the folders above may be closed to that user.
    if (chmod(g_folder, 0711) != 0) Refuse("open", g_folder);
    char home[PATH_MAX], temporary[PATH_MAX], runtime[PATH_MAX];
    Join(home, g_folder, "home");
    Join(temporary, g_folder, "tmp");
    Join(runtime, g_folder, "run");
    MakeFolder(home, 0700);
    MakeFolder(temporary, 01777);
    MakeFolder(runtime, 0700);

    WriteCommand(g_folder, argc, argv);
    const char* reports = getenv("TVK_SANITIZER_REPORTS");
    if (reports != nullptr && *reports != '\0') SendReportsTo(reports, program, argc, argv);

    if (getenv("TVK_KEEP_HOME") == nullptr) setenv("HOME", home, 1);
    setenv("TMPDIR", temporary, 1);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv(kSealVariable, g_folder, 1);
    for (const char* name : kUsersServices) unsetenv(name);
    g_sealed = environ;
}

__attribute__((constructor(101))) void KeepTheSeal() {
    if (g_sealed != nullptr) environ = g_sealed;
}

__attribute__((section(".preinit_array"), used)) void (*g_seal)(int, char**, char**) = &Seal;

}  // namespace
