#pragma once
// The configuration of a session bus of a test's own (session_bus.h's, and
// each test desktop's in window_manager.h): it starts only the services of
// the folder it names (none for an empty one), so nothing of the machine's
// (a desktop portal, a keyring, a settings service) is ever activated.
//
// It listens on an abstract socket. A socket's path has room for 107 bytes,
// and a folder under a user's TMPDIR (/tmp/user/1000, or one in the home)
// nested as a run nests its test programs' does not leave that much:
// dbus-daemon then refuses to start ("Socket name too long"). An abstract
// name fits whatever the depth, and leaves no file anywhere when the bus
// ends, however it ends.
#include <unistd.h>

#include <string>

namespace tvk::test {

// The listening address for a bus whose files are in `folder`. Its name is
// told to no one but the bus's own clients, and is unique while the folder
// lives: the folder's own name is unique among the folders beside it, and
// the process's id among the processes running (each test program has a
// TMPDIR of its own, so two programs may make folders of one name at once).
inline std::string PrivateBusListenAddress(const std::string& folder) {
    return "unix:abstract=tvk-bus-" + std::to_string(::getpid()) + "-" +
           folder.substr(folder.rfind('/') + 1, 32);
}

inline std::string PrivateBusConfiguration(const std::string& folder, const std::string& serviceFolder) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>" +
           PrivateBusListenAddress(folder) +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n" +
           (serviceFolder.empty() ? std::string() : "  <servicedir>" + serviceFolder + "</servicedir>\n") +
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

}  // namespace tvk::test
