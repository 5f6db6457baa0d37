#pragma once
// RSA key pairs for a deployment's client and servers: the login block, the
// asset store's master index, the protocol-hash check and the account appeal
// form. The client is built with the public halves; the servers (here the
// test world) keep the private ones. `cachegen --keys <out.json>` writes a
// new set; the test world's is committed in tools/testworld/keys.
#include <string>
#include <vector>

namespace tvk::cachegen {

struct RsaKeyText {
    std::string name;
    int radix = 16;
    std::string e;  // public exponent
    std::string n;  // modulus
    std::string d;  // private exponent
};

// A key whose modulus has exactly modulusDigits digits in the radix and whose
// public exponent has exponentDigits: 65537 when that is its length in the
// radix, else a random prime of that length.
RsaKeyText GenerateRsaKey(const std::string& name, int radix, int modulusDigits, int exponentDigits);

// The four pairs with the lengths the client's key tables expect.
std::vector<RsaKeyText> GenerateDeploymentKeys();

// {"<name>": {"radix": R, "e": "...", "n": "...", "d": "..."}, ...}
std::string DeploymentKeysToJson(const std::vector<RsaKeyText>& keys);
// Reads what DeploymentKeysToJson writes; false with error set otherwise.
bool DeploymentKeysFromJson(const std::string& json, std::vector<RsaKeyText>& keys, std::string& error);
// One key of a key file by name; false with error set when the file cannot be
// read or has no such key.
bool LoadDeploymentKey(const std::string& path, const std::string& name, RsaKeyText& key, std::string& error);

}  // namespace tvk::cachegen
