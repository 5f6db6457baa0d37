/*
 * Checks the built-in message tables by filling maps and comparing some of the texts. One test
 * runs languages 0 to 5 over a map that already holds entries, one looks at the configuration
 * texts of Spanish and English, and one passes numbers that have no table. Each case starts from a
 * fresh map, so no language sees entries left by another.
 */
#include "cask/config/hardcoded_messages.h"

#include <gtest/gtest.h>

namespace tvk::quellmark {
namespace {

using Messages = std::unordered_map<std::string, std::string>;

TEST(HardcodedMessages, EachLanguageFillsTheNineKeys) {
    struct Case {
        int language;
        const char* loadingConfig;
        const char* alreadyOpen;
    };
    const Case cases[] = {
        {0, "Loading configuration", "Please close your existing game before loading another one"},
        {1, "Lade Konfiguration", "Bitte schließe dein bestehendes Spiel, bevor du ein weiteres öffnest"},
        {2, "Chargement de la configuration",
         "Veuillez fermer votre session de jeu actuelle avant d’en démarrer une nouvelle"},
        {3, "Carregando configuração", "Feche a sua sessão de jogo atual antes de abrir uma nova"},
        {4, "Loading config", "Please close your existing game before loading another one"},
        {5, "Loading config", "Cierra tu partida actual antes de abrir otra"},
    };
    for (const Case& c : cases) {
        Messages messages {{"error", "old"}, {"other", "kept"}};
        HardcodedMessages::AddMessages(c.language, messages);
        // The key "error" is one of the nine and is replaced, not added, so only "other" comes on
        // top: 9 + 1 = 10.
        EXPECT_EQ(messages.size(), size_t(HardcodedMessages::MESSAGE_COUNT) + 1) << c.language;
        EXPECT_EQ(messages.at("loading_config"), c.loadingConfig) << c.language;
        EXPECT_EQ(messages.at("alreadyopen"), c.alreadyOpen) << c.language;
        EXPECT_NE(messages.at("error"), "old");
        EXPECT_EQ(messages.at("other"), "kept");
    }
}

TEST(HardcodedMessages, SpanishHasTheShortEnglishConfigurationTexts) {
    Messages messages;
    HardcodedMessages::AddMessages(5, messages);
    EXPECT_EQ(messages.at("err_load_config"), "Error loading config");
    EXPECT_EQ(messages.at("err_decode_config"), "Error decoding config");
    EXPECT_EQ(messages.at("quit"), "Quit");
    Messages english;
    HardcodedMessages::AddMessages(0, english);
    // The search text begins with the line break, so the firewall advice has to start a line of
    // its own.
    EXPECT_NE(english.at("err_load_config").find("\nIf you have a firewall"), std::string::npos);
}

TEST(HardcodedMessages, LanguagesWithoutATableAddNothing) {
    // 6 is the first number past the last table, and -1 and 1000 lie well outside on either side.
    for (int language : {6, 7, -1, 1000}) {
        Messages messages {{"error", "old"}};
        HardcodedMessages::AddMessages(language, messages);
        EXPECT_EQ(messages, (Messages {{"error", "old"}})) << language;
    }
}

}  // namespace
}  // namespace tvk::quellmark
