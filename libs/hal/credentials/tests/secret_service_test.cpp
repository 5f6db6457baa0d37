// The credential store on a session bus of the test's own: with no secret
// service on it, with one that is activatable and never answers (a keyring
// that hangs or waits on its unlock prompt), and with a real one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "file_test_folder.h"
#include "hal/credentials/credential_store.h"
#include "hal/credentials/secret_service.h"
#include "log_capture.h"
#include "session_bus.h"

namespace tvk {
namespace {

constexpr const char* SECRETS = "org.freedesktop.secrets";

TEST(CredentialStoreOnABus, WithNoSecretServiceTheFileIsChosenAndSaidInOneInfoLine) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Ok());
    test::LogCapture log;
    EXPECT_TRUE(secretservice::IsSessionBusAvailable());
    EXPECT_FALSE(secretservice::IsOnTheBus());
    EXPECT_EQ(CredentialStore::ChooseBackend(), CredentialStore::FILE_BACKEND);
    EXPECT_EQ(log.Count("[INFO]"), 1u);
    EXPECT_EQ(log.Count("No secret service on the session bus"), 1u);
    EXPECT_EQ(log.Count("[WARN]"), 0u);
}

// The first call is given up after its bound and the secret goes into the
// file; the service is not asked again in the run, and nothing is lost.
TEST(CredentialStoreOnABus, ASilentSecretServiceIsGivenUpAtItsBoundAndTheFileKeepsTheSecrets) {
    test::TempFolder folder;
    test::PrivateSessionBus bus({test::Activatable{SECRETS, ""}});
    ASSERT_TRUE(bus.Ok());
    test::LogCapture log;
    EXPECT_TRUE(secretservice::IsOnTheBus());
    EXPECT_EQ(CredentialStore::ChooseBackend(), CredentialStore::SECRET_SERVICE);
    EXPECT_FALSE(bus.StandInStarted(SECRETS));  // asking the bus starts nothing

    CredentialStore store(CredentialStore::SECRET_SERVICE, Filename(folder / "credentials.dat"));
    // A caller's own file, named twice (as by two of its objects).
    store.NameOwnFile("the codes", Filename(folder / "codes.dat"));
    store.NameOwnFile("the codes", Filename(folder / "codes.dat"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(store.Store("svc", "ann", "pw"));
    // Well before the bus library's own 25 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(bus.StandInStarted(SECRETS));
    EXPECT_TRUE(store.IsServiceSilent());
    ASSERT_TRUE(store.Store("svc", "bob", "b"));
    std::string secret;
    ASSERT_TRUE(store.Lookup("svc", "ann", secret));
    EXPECT_EQ(secret, "pw");
    EXPECT_TRUE(store.Remove("svc", "bob"));
    EXPECT_EQ(log.Count("gave no answer"), 1u);
    EXPECT_EQ(log.Count("[WARN]"), 1u);
    // The line names the bound and the files that serve in the service's
    // place, as they are.
    const std::string said = "The secret service gave no answer within 1000 ms: for the rest of the run secrets are "
                             "kept in " + folder / "credentials.dat" + ", the codes in " + folder / "codes.dat";
    for (const std::string& line : log.Lines()) {
        if (line.find("gave no answer") != std::string::npos) {
            EXPECT_TRUE(line.ends_with(said)) << line;
        }
    }

    // The file holds what the service did not take.
    const CredentialStore file{Filename(folder / "credentials.dat")};
    ASSERT_TRUE(file.Lookup("svc", "ann", secret));
    EXPECT_EQ(secret, "pw");
    EXPECT_FALSE(file.Lookup("svc", "bob", secret));

    bus.Stop();
    EXPECT_TRUE(bus.StandInEnded(SECRETS));
}

// gnome-keyring on the test's bus, its keyring in the test's folder, made
// and unlocked at its start. Its control socket is named from within the
// runtime folder: a socket's path has room for 107 bytes, and the folder's
// own path under a deep TMPDIR has not (the daemon then takes no name on
// the bus, and reads as silent).
std::string KeyringScript(const test::TempFolder& folder) {
    return "export HOME='" + folder / "home" + "' XDG_RUNTIME_DIR='" + folder / "run" +
           "'\n"
           "mkdir -p \"$HOME\" && mkdir -m 700 -p \"$XDG_RUNTIME_DIR\" && cd \"$XDG_RUNTIME_DIR\" || exit 1\n"
           "printf 'test' | gnome-keyring-daemon --foreground --unlock --components=secrets --control-directory=keyring &\n"
           "wait $!\n";
}

// Where the secret service answers, the secrets go there; one the file
// kept for it in a run it did not answer moves over at its first reading.
TEST(CredentialStoreOnABus, ASecretServiceThatAnswersKeepsTheSecretsAndTakesOverTheFilesOnes) {
    test::TempFolder folder;
    const Filename path(folder / "credentials.dat");
    ASSERT_TRUE(CredentialStore(path).Store("svc", "ann", "kept in a silent run"));
    test::PrivateSessionBus bus({test::Activatable{SECRETS, KeyringScript(folder)}});
    ASSERT_TRUE(bus.Ok());
    test::LogCapture log;
    ASSERT_EQ(CredentialStore::ChooseBackend(), CredentialStore::SECRET_SERVICE);
    CredentialStore store(CredentialStore::SECRET_SERVICE, path);

    std::string secret;
    ASSERT_TRUE(store.Lookup("svc", "ann", secret));
    EXPECT_EQ(secret, "kept in a silent run");
    ASSERT_FALSE(store.IsServiceSilent()) << "gnome-keyring did not answer";
    EXPECT_TRUE(bus.StandInStarted(SECRETS));
    const CredentialStore file{path};
    EXPECT_FALSE(file.Lookup("svc", "ann", secret));
    EXPECT_EQ(secretservice::Lookup("svc", "ann", secret), secretservice::Outcome::DONE);
    EXPECT_EQ(secret, "kept in a silent run");

    ASSERT_TRUE(store.Store("svc", "bob", "b"));
    EXPECT_FALSE(file.Lookup("svc", "bob", secret));
    ASSERT_TRUE(store.Lookup("svc", "bob", secret));
    EXPECT_EQ(secret, "b");
    EXPECT_TRUE(store.Remove("svc", "bob"));
    EXPECT_FALSE(store.Lookup("svc", "bob", secret));
    EXPECT_EQ(log.Count("[WARN]"), 0u);
}

}  // namespace
}  // namespace tvk
