#pragma once
// The test world's account-appeal page ("/m=accountappeal/login.ws" on the
// world's web server, holding the test deployment's private account-appeal
// key): "data1=req" answers an 8-byte challenge; "data2=..." opens the
// request block, checks the challenge it carries and answers for the login
// name inside: the appeal page's address encrypted under the exchange key for
// the appealable account, "WRONG" for any other name, or the answer a test
// sets. Every appeal is recorded as the service read it.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "cachegen/deployment_keys.h"
#include "testworld/web_server.h"

namespace tvk::testworld {

class AccountAppealService {
public:
    static constexpr const char* PATH = "/m=accountappeal/login.ws";

    struct Settings {
        uint64_t challenge = 0x0123456789ABCDEFull;  // 0: the service has none to give
        std::string loginName = "appeal-user";
        std::string pageAddress = "https://secure.quellmark.example/m=accountappeal/passwordchoice.ws?id=42";
        // Sent as it stands (not encrypted) when not empty.
        std::string answer;
        // The appeal's status; its body is the answer.
        int status = 200;
        // Zero bytes put after the encrypted address (a multiple of 8 keeps
        // it whole).
        size_t padding = 8;
    };
    // One appeal as received.
    struct Appeal {
        bool opened = false;      // the blocks decrypted and the version was 2
        bool challengeMatched = false;
        std::string loginName;
        size_t blockCSize = 0;
        std::string dest;
    };

    AccountAppealService(WebServer& web, const cachegen::RsaKeyText& key);

    void Set(const Settings& settings);
    std::vector<std::string> Queries() const;
    std::vector<Appeal> Appeals() const;

private:
    WebResponse Serve(const std::string& query);
    WebResponse AnswerAppeal(const std::string& data, const std::string& dest);

    cachegen::RsaKeyText m_key;
    mutable std::mutex m_lock;
    Settings m_settings;
    std::vector<std::string> m_queries;
    std::vector<Appeal> m_appeals;
};

}  // namespace tvk::testworld
