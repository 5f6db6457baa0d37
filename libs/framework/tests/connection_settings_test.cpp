// Rental URLs and the remembered server address and port.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "constants/constants.h"
#include "framework/graphicsapp/connection_settings.h"
#include "hal/settings/system_settings.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"

namespace tvk {
namespace {

TEST(DecodeRentalURL, Cases) {
    struct Case {
        const char* url;
        bool ok;
        const char* address;
        const char* port;
        const char* httpPort;
    };
    const Case cases[] = {
        {"https://rental-eu3.quellmark.com:7123/", true, "rental-eu3.quellmark.com", "40123", "7123"},
        {"rental-eu3.quellmark.com:7123", true, "rental-eu3.quellmark.com", "40123", "7123"},
        {"http://rental7.quellmark.com:75/world/1", true, "rental7.quellmark.com", "405", "75"},
        {"https://rental-eu3.quellmark.com:8123/", false, "", "", ""},   // not ":7"
        {"https://rental-eu3.quellmark.com/", false, "", "", ""},        // no port at all
        {"https://rental-eu3.quellmark.com:7", false, "", "", ""},       // nothing after ":7"
        {"https://rental-eu3.quellmark.com:7/x", false, "", "", ""},     // no digits
        {"https://rental-eu3.quellmark.com:7x1/", false, "", "", ""},    // not digits
        {"https://rental-eu3.example.com:7123/", false, "", "", ""},     // other domain
        {"https://world3.quellmark.com:7123/", false, "", "", ""},       // no rental host
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        ConnectionSettings settings;
        EXPECT_EQ(DecodeRentalURL(settings, c.url), c.ok) << c.url;
        EXPECT_EQ(settings.serverAddress, c.address) << c.url;
        EXPECT_EQ(settings.serverPort, c.port) << c.url;
        EXPECT_EQ(settings.httpPort, c.httpPort) << c.url;
    }
}

TEST(DecodeRentalURL, FailureLeavesEarlierValues) {
    ConnectionSettings settings;
    settings.serverAddress = "127.0.0.1";
    settings.serverPort = "43594";
    EXPECT_FALSE(DecodeRentalURL(settings, "https://rental1.quellmark.com:8000/"));
    EXPECT_EQ(settings.serverAddress, "127.0.0.1");
    EXPECT_EQ(settings.serverPort, "43594");
    EXPECT_EQ(settings.clientToken, DEFAULT_CLIENT_TOKEN);
}

TEST(SetConnectionSettingsAddressPort, RemembersTheLastExplicitServer) {
    this_thread::SetMainThread(true);
    SystemSettings system("FrameTest", ModeGame::QUELLMARK, false);

    // First start: nothing stored yet, nothing given.
    ConnectionSettings first;
    SetConnectionSettingsAddressPort(first, system);
    EXPECT_EQ(first.serverAddress, "");
    EXPECT_EQ(first.serverPort, "");

    // A start with an explicit server stores it.
    ConnectionSettings explicitServer;
    explicitServer.serverAddress = "world1.example";
    explicitServer.serverPort = "43594";
    SetConnectionSettingsAddressPort(explicitServer, system);

    // A later start without one reuses it.
    test::LogCapture log;
    ConnectionSettings later;
    SetConnectionSettingsAddressPort(later, system);
    EXPECT_EQ(later.serverAddress, "world1.example");
    EXPECT_EQ(later.serverPort, "43594");
    EXPECT_TRUE(log.Contains(
        "GraphicsApp: Using previously stored server address and port: -server world1.example, -port 43594"));

    // A port alone neither loads the stored pair nor stores anything.
    ConnectionSettings portOnly;
    portOnly.serverPort = "5000";
    SetConnectionSettingsAddressPort(portOnly, system);
    EXPECT_EQ(portOnly.serverAddress, "");
    ConnectionSettings again;
    SetConnectionSettingsAddressPort(again, system);
    EXPECT_EQ(again.serverPort, "43594");

    // The reserved value set means the caller knows where to go.
    ConnectionSettings reserved;
    reserved.reserved = "x";
    SetConnectionSettingsAddressPort(reserved, system);
    EXPECT_EQ(reserved.serverAddress, "");
}

}  // namespace
}  // namespace tvk
