/*
 * Fills a message map with the built-in texts of one language. KEYS and the tables are parallel
 * arrays joined by index alone: AddMessages picks a table by language number and writes entry i
 * under key i. A new message therefore needs the same position in KEYS and in every table, with
 * MESSAGE_COUNT raised to match.
 */
#include "cask/config/hardcoded_messages.h"

namespace tvk::quellmark {

namespace {

// The compiler rejects too many entries but not too few: a missing one leaves a null pointer at
// the end, which must not reach a std::string.
const char* const KEYS[HardcodedMessages::MESSAGE_COUNT] = {
    "err_missing_config", "err_invalid_config", "loading_config", "err_load_config", "err_decode_config",
    "loaderbox_initial",  "error",              "quit",           "alreadyopen"};

using Table = const char* const[HardcodedMessages::MESSAGE_COUNT];

// Neighbouring literals join into one entry, as in the bracketed fourth text, so a forgotten comma
// merges two messages and shifts the rest.
constexpr Table ENGLISH = {
    "Missing com.torvik.config setting",
    "Invalid com.torvik.config setting",
    "Loading configuration",
    ("There was an error loading the game configuration from the website.\nIf you have a firewall, check that this "
    "program is allowed to access the Internet."),
    "Error decoding configuration",
    "Loading...",
    "Error",
    "Quit",
    "Please close your existing game before loading another one"};

constexpr Table GERMAN = {
    "Einstellung com.torvik.config fehlt",
    "Einstellung com.torvik.config ist ungültig",
    "Lade Konfiguration",
    ("Beim Laden der Spielkonfiguration von der Website ist ein Fehler aufgetreten.\nBitte überprüfen Sie Ihre "
    "Firewall-Einstellungen."),
    "Fehler beim Entschlüsseln der Konfiguration",
    "Lade...",
    "Fehler",
    "Beenden",
    "Bitte schließe dein bestehendes Spiel, bevor du ein weiteres öffnest"};

constexpr Table FRENCH = {
    "Paramètre com.torvik.config manquant",
    "Paramètre com.torvik.config non valide",
    "Chargement de la configuration",
    ("Une erreur s'est produite lors du chargement de la configuration du jeu.\nSi un pare-feu est actif sur votre "
    "ordinateur, assurez-vous\nqu'il laisse ce programme accéder à internet."),
    "Erreur de décodage de configuration",
    "Chargement...",
    "Erreur",
    "Quitter",
    "Veuillez fermer votre session de jeu actuelle avant d’en démarrer une nouvelle"};

constexpr Table PORTUGUESE = {
    "Faltando configuração de com.torvik.config",
    "Configuração inválida de com.torvik.config",
    "Carregando configuração",
    ("Houve um erro quando a configuração do jogo estava sendo carregada no site.\nSe você tiver firewall, verifique "
    "se o programa pode ter acesso à internet."),
    "Erro ao decodificar configuração",
    "Carregando...",
    "Erro",
    "Fechar",
    "Feche a sua sessão de jogo atual antes de abrir uma nova"};

// Dutch and Spanish have English texts with shorter configuration messages.
constexpr Table DUTCH = {ENGLISH[0],
               ENGLISH[1],
               "Loading config",
               "Error loading config",
               "Error decoding config",
               ENGLISH[5],
               ENGLISH[6],
               ENGLISH[7],
               ENGLISH[8]};

// Copies pointers from DUTCH, which has to stand above it; a changed Dutch text changes here too.
// Only the last message is in Spanish.
constexpr Table SPANISH = {DUTCH[0], DUTCH[1], DUTCH[2], DUTCH[3], DUTCH[4], DUTCH[5], DUTCH[6], DUTCH[7],
                 "Cierra tu partida actual antes de abrir otra"};

}  // namespace

void HardcodedMessages::AddMessages(int language, std::unordered_map<std::string, std::string>& messages) {
    const char* const* table = nullptr;
    switch (language) {
        case 0: table = ENGLISH; break;
        case 1: table = GERMAN; break;
        case 2: table = FRENCH; break;
        case 3: table = PORTUGUESE; break;
        case 4: table = DUTCH; break;
        case 5: table = SPANISH; break;
        // An unknown number leaves the map as it was.
        default: return;
    }
    // Texts are copied into the map, replacing values already under these keys and leaving other
    // keys alone. For language 4, i = 2 sets "loading_config" to "Loading config".
    for (int i = 0; i < MESSAGE_COUNT; ++i) messages[KEYS[i]] = table[i];
}

}  // namespace tvk::quellmark
