#include "cachegen/deployment_keys.h"

#include <json/json.h>
#include <tommath.h>

#include <fstream>
#include <sstream>

#include "core/assert.h"

namespace tvk::cachegen {
namespace {

// An mp_int that clears itself.
struct Mp {
    mp_int v;
    Mp() { TVK_FATAL_IF(mp_init(&v) != MP_OKAY, "cachegen: out of memory"); }
    ~Mp() { mp_clear(&v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

void Check(mp_err err) { TVK_FATAL_IF(err != MP_OKAY, "cachegen: LibTomMath failed (%d)", static_cast<int>(err)); }

std::string Text(const mp_int& v, int radix) {
    int size = 0;
    Check(mp_radix_size(&v, radix, &size));
    std::string out(static_cast<size_t>(size), '\0');
    size_t written = 0;
    Check(mp_to_radix(&v, out.data(), out.size(), &written, radix));
    out.resize(written > 0 ? written - 1 : 0);  // written counts the terminator
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int Digits(const mp_int& v, int radix) { return static_cast<int>(Text(v, radix).size()); }

// A random prime of exactly `bits` bits with its two top bits set, so that
// the product of two such primes has exactly twice the bits.
void RandomPrime(mp_int& p, int bits) {
    // Below 80 bits the library gives no trial count (it means its
    // deterministic test); plenty of rounds are cheap at such sizes.
    const int trials = mp_prime_rabin_miller_trials(bits);
    Check(mp_prime_rand(&p, trials > 0 ? trials : 40, bits, MP_PRIME_2MSB_ON));
}

}  // namespace

RsaKeyText GenerateRsaKey(const std::string& name, int radix, int modulusDigits, int exponentDigits) {
    // Bits for the modulus: enough for the digits; the loop below throws away
    // the moduli that come out a digit short or long.
    int bits = 1;
    for (Mp probe;; ++bits) {
        Check(mp_2expt(&probe.v, bits - 1));
        if (Digits(probe.v, radix) >= modulusDigits) break;
    }
    // The largest bit count whose smallest number still has modulusDigits.
    for (Mp probe;; ++bits) {
        Check(mp_2expt(&probe.v, bits));
        if (Digits(probe.v, radix) > modulusDigits) break;
    }
    // Two primes of about half the bits each; with their two top bits set
    // the product has exactly `bits` bits.
    const int pBits = (bits + 1) / 2;
    const int qBits = bits / 2;
    Mp p, q, n, p1, q1, phi, e, d, g;
    for (;;) {
        RandomPrime(p.v, pBits);
        RandomPrime(q.v, qBits);
        if (mp_cmp(&p.v, &q.v) == MP_EQ) continue;
        Check(mp_mul(&p.v, &q.v, &n.v));
        if (Digits(n.v, radix) != modulusDigits) continue;
        Check(mp_sub_d(&p.v, 1, &p1.v));
        Check(mp_sub_d(&q.v, 1, &q1.v));
        Check(mp_mul(&p1.v, &q1.v, &phi.v));
        mp_set_u32(&e.v, 65537);
        if (Digits(e.v, radix) != exponentDigits) {
            int exponentBits = 2;
            for (Mp probe;; ++exponentBits) {
                Check(mp_2expt(&probe.v, exponentBits - 1));
                if (Digits(probe.v, radix) >= exponentDigits) break;
            }
            for (int tries = 0;; ++tries) {
                RandomPrime(e.v, exponentBits + (tries % 2));
                if (Digits(e.v, radix) == exponentDigits && mp_cmp(&e.v, &phi.v) == MP_LT) break;
            }
        }
        Check(mp_gcd(&e.v, &phi.v, &g.v));
        if (mp_cmp_d(&g.v, 1) != MP_EQ) continue;
        Check(mp_invmod(&e.v, &phi.v, &d.v));
        break;
    }
    return RsaKeyText{name, radix, Text(e.v, radix), Text(n.v, radix), Text(d.v, radix)};
}

std::vector<RsaKeyText> GenerateDeploymentKeys() {
    return {
        GenerateRsaKey("login", 16, 256, 5),          // 1024 bits
        GenerateRsaKey("cask", 16, 1024, 5),          // 4096 bits
        GenerateRsaKey("protocolHash", 16, 128, 5),   // 512 bits
        GenerateRsaKey("accountAppeal", 10, 154, 77),
    };
}

std::string DeploymentKeysToJson(const std::vector<RsaKeyText>& keys) {
    Json::Value root(Json::objectValue);
    for (const RsaKeyText& key : keys) {
        Json::Value entry(Json::objectValue);
        entry["radix"] = key.radix;
        entry["e"] = key.e;
        entry["n"] = key.n;
        entry["d"] = key.d;
        root[key.name] = entry;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    return Json::writeString(writer, root) + "\n";
}

bool DeploymentKeysFromJson(const std::string& json, std::vector<RsaKeyText>& keys, std::string& error) {
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::istringstream in(json);
    std::string parseError;
    if (!Json::parseFromStream(reader, in, &root, &parseError) || !root.isObject()) {
        error = "not a JSON object: " + parseError;
        return false;
    }
    keys.clear();
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& entry = root[name];
        if (!entry.isObject() || !entry["radix"].isInt() || !entry["e"].isString() || !entry["n"].isString() ||
            !entry["d"].isString()) {
            error = "key \"" + name + "\" needs radix, e, n and d";
            return false;
        }
        keys.push_back({name, entry["radix"].asInt(), entry["e"].asString(), entry["n"].asString(),
                        entry["d"].asString()});
    }
    return true;
}

bool LoadDeploymentKey(const std::string& path, const std::string& name, RsaKeyText& key, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<RsaKeyText> keys;
    if (!DeploymentKeysFromJson(text.str(), keys, error)) return false;
    for (RsaKeyText& k : keys) {
        if (k.name != name) continue;
        key = std::move(k);
        return true;
    }
    error = path + " has no key \"" + name + "\"";
    return false;
}

}  // namespace tvk::cachegen
