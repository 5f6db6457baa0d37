// The account-appeal page's replies: a challenge body, then an appeal reply
// that is one of the service's words or an address under the exchange key.
// Parsing stays within the bytes given, a body of fewer than 8 bytes is no
// challenge, and only an https address on the configured domains passes.
#include "fuzz_registry.h"
#include <cctype>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellclient/login/account_appeal_login.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"

TVK_FUZZ_TARGET(account_appeal_reply) {
    using tvk::quellmark::AccountAppealLogin;
    tvk::fuzz::FuzzInput input(data, size);
    tvk::quellmark::javapal::RadiZeved::SetTrustedDomains("quellmark.example", "");
    const std::string_view challengeBytes = input.Block(16);
    const std::vector<uint8_t> challengeBody(challengeBytes.begin(), challengeBytes.end());
    const uint64_t challenge = AccountAppealLogin::ParseChallenge(challengeBody);
    if (challengeBody.size() < 8 && challenge != 0) __builtin_trap();
    const AccountAppealLogin::ExchangeKey key = {int(input.U32()), int(input.U32()), int(challenge >> 32),
                                                 int(challenge & 0xFFFFFFFFu)};
    const std::string_view replyBytes = input.Rest();
    const std::vector<uint8_t> reply(replyBytes.begin(), replyBytes.end());
    if (AccountAppealLogin::ClassifyReply(reply) != AccountAppealLogin::RESULT_PENDING) return 0;
    const std::string address = AccountAppealLogin::DecryptAddress(reply, key);
    if (address.size() > reply.size()) __builtin_trap();
    if (AccountAppealLogin::IsAcceptedAppealPage(address)) {
        // Only the https scheme (in any case) is accepted.
        if (address.size() < 8) __builtin_trap();
        for (size_t i = 0; i < 8; ++i)
            if (char(std::tolower(static_cast<unsigned char>(address[i]))) != "https://"[i]) __builtin_trap();
    }
    return 0;
}
