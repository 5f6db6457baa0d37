#pragma once
// Whether a network is available. The desktop always has one: Wi-Fi and
// internet are reported present, cellular data absent.
namespace tvk::network {

class Connectivity {
public:
    static void Init() {}
    static bool HasWifiConnection() { return true; }
    static bool HasInternetConnection() { return true; }
    static bool HasCellularDataConnection() { return false; }
    // Only mobile platforms are told of connection changes; calling it here
    // is a programming error.
    static void UpdateInternetConnectionState(int state);
};

}  // namespace tvk::network
