/*
 * Registers console commands that read and change client options. The handlers keep the pointers
 * they were given and act when a command is typed. Ids are range-checked before they are turned
 * into an option, while short words are looked up in a fixed table. Changes go to ClientOptions
 * together with the core and its effect manager, both for single values and for whole presets.
 */
#include "game/shared/console/console_commands_client_options.h"

#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"
#include "game/marrow5/clientoptions/client_options.h"
#include "graphics/graphicutils/screengrabber.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {

using console::Console;

namespace {

// The short names of graphicsetting, matched exactly and in this order.
struct SettingName {
    // The comparison is case-sensitive and takes the whole word: "aa" does not match "aaquality".
    const char* word;
    ClientOptionId id;
};
// The valid words are also spelled out in the example text of graphicsetting, so a new row here
// needs the same word there.
constexpr SettingName kSettingNames[] = {
    {"aa", ClientOptionId::AntialiasingMode},     {"aaquality", ClientOptionId::AntialiasingQuality},
    {"ao", ClientOptionId::AmbientOcclusion},     {"bloom", ClientOptionId::Bloom},
    {"drawdistance", ClientOptionId::DrawDistance}, {"lighting", ClientOptionId::LightingQuality},
    {"shadows", ClientOptionId::Shadows},         {"shadowquality", ClientOptionId::ShadowQuality},
    {"textures", ClientOptionId::Textures},       {"reflections", ClientOptionId::Reflections},
    {"volumetrics", ClientOptionId::VolumetricLighting}, {"vsync", ClientOptionId::VSync},
};

// Replaces a missing label with an empty string, because the result goes to a %s, which must not
// be given null. listclientoptions asks the model itself, since it prints a different line when
// there is no label.
const char* Label(const ClientOptions& options, ClientOptionId id, int value) {
    const char* label = options.GetOptionValueLabel(id, value);
    return label != nullptr ? label : "";
}

// The model has no name for an id outside its table: refuse it here.
bool CheckId(Console* console, int32_t id) {
    // _COUNT is the number of ids, so the last valid one is _COUNT - 1. Callers must return on
    // false before casting the number to ClientOptionId.
    if (id >= 0 && id < int32_t(ClientOptionId::_COUNT)) return true;
    console->AddMessage(console::LINETYPE_ERROR, "Unknown client option id %d", id);
    return false;
}

// Ties a command name to the setup it applies; the registration loop makes one command for each
// row, so a new preset needs only a new row in the table.
struct Preset {
    const char* command;
    option::EnumAutoSetup setup;
};
constexpr Preset kPresets[] = {
    {"setgraphicsultra", option::AUTO_SETUP_ULTRA},   {"setgraphicshigh", option::AUTO_SETUP_HIGH},
    {"setgraphicsmedium", option::AUTO_SETUP_MEDIUM}, {"setgraphicslow", option::AUTO_SETUP_LOW},
    {"setgraphicsmin", option::AUTO_SETUP_MINIMUM},   {"setgraphicspowersave", option::AUTO_SETUP_POWERSAVE},
};

}  // namespace

// The handlers copy the three pointers, not the objects behind them, and fetch the effect manager
// from the core when they run, not at registration.
void RegisterCommonCommandsClientOptions(Console* console, ClientOptions* options, graphics::MW7Core* core) {
    // Prints the current value with its name and label; the label part stays empty for a value
    // that has none.
    console->AddCommand("getclientoption", [console, options](int32_t id) {
        if (!CheckId(console, id)) return;
        const ClientOptionId option = ClientOptionId(id);
        const int value = options->GetOptionValue(option);
        console->AddMessage(console::LINETYPE_HELP,
                            "ClientOption <col=0x009966FF>%i</col> <col=0xAAAAAAFF>(%s)</col> is %i "
                            "<col=0x009966FF>(%s)<col>",
                            id, options->GetOptionName(option), value, Label(*options, option, value));
    }, -1).SetArgNames({"option ID"});
    console->AddCommand("setclientoption", [console, options, core](int32_t id, int32_t value) {
        if (!CheckId(console, id)) return;
        const ClientOptionId option = ClientOptionId(id);
        const char* name = options->GetOptionName(option);
        // Held as a string of its own, so the message below does not depend on a label pointer
        // staying valid through the change. It describes the requested value.
        const std::string label = Label(*options, option, value);
        options->SetOptionValue(option, value, core, &core->GetEffectManager());
        // Says "attempted" because the value is not read back: what is printed is the number
        // typed, which need not be what the option now holds.
        console->AddMessage(console::LINETYPE_HELP,
                            "Attempted to set ClientOption %i <col=0x009966FF>(%s)</col> to %i "
                            "<col=0x009966FF>(%s)<col>",
                            id, name, value, label.c_str());
    }, -1).SetArgNames({"option ID", "setting value"});
    console->AddCommand("listclientoptions", [console, options]() {
        console->AddMessage(console::LINETYPE_RESULT, "Supported options:");
        // The loop index is the id that getclientoption and setclientoption take, so this list is
        // where a user finds the numbers for them.
        for (int32_t i = 0; i < int32_t(ClientOptionId::_COUNT); ++i) {
            const ClientOptionId id = ClientOptionId(i);
            const int value = options->GetOptionValue(id);
            const char* label = options->GetOptionValueLabel(id, value);
            // Options without a label for their value get a line without the brackets, in place of
            // an empty pair.
            if (label != nullptr)
                console->AddMessage(console::LINETYPE_HELP,
                                    "  [ID <col=0x009966FF>%i</col>] <col=0xAAAAAAFF>%s</col> - "
                                    "<col=0x009966FF>%i</col> (%s)",
                                    i, options->GetOptionName(id), value, label);
            else
                console->AddMessage(console::LINETYPE_HELP,
                                    "  [ID <col=0x009966FF>%i</col>] <col=0xAAAAAAFF>%s</col> - "
                                    "<col=0x009966FF>%i</col>",
                                    i, options->GetOptionName(id), value);
        }
    }, -1);
    console->AddCommand("saveclientoptions", [console, options]() {
        // Say what happened: the model refuses to save before anything was loaded.
        if (options->SaveSettings()) console->AddMessage(console::LINETYPE_RESULT, "ClientOptions saved");
        else console->AddMessage(console::LINETYPE_ERROR, "ClientOptions not saved: no settings were loaded yet");
    }, -1);
    for (const Preset& preset : kPresets) {
        // Copied out of the row so that each handler carries its own setup value.
        const option::EnumAutoSetup setup = preset.setup;
        console->AddCommand(preset.command, [options, core, setup]() {
            options->ApplyAutoSetupPreset(setup, core, &core->GetEffectManager());
        }, -1);
    }
    // With a word alone it lists the levels of that option, with a level as well it sets the
    // option. The set path is the same as that of setclientoption, only without a message.
    console->AddCommand("graphicsetting", [console, options, core](std::string word, std::optional<int32_t> level) {
        const SettingName* found = nullptr;
        for (const SettingName& name : kSettingNames)
            if (word == name.word) {
                found = &name;
                break;
            }
        // An unknown word ends the command without output; found stays null only when no row
        // matched.
        if (found == nullptr) return;
        // Tests whether a level was typed, not its value: "bloom 0" sets 0 and does not fall
        // through to the list.
        if (level) {
            options->SetOptionValue(found->id, *level, core, &core->GetEffectManager());
            return;
        }
        // The list consists of labels, so an option without them has nothing to show.
        if (!options->ValueLabelsAvailableForOption(found->id)) return;
        const auto [lowest, highest] = options->GetOptionValueRange(found->id);
        const int current = options->GetOptionValue(found->id);
        console->AddMessage(console::LINETYPE_RESULT, "Supported settings:");
        // Both ends of the range are included: a range of 0 to 3 prints four lines, and the one
        // equal to the current value gets the arrow.
        for (int v = lowest; v <= highest; ++v)
            console->AddMessage(console::LINETYPE_RESULT, "\t%s - %d %s", Label(*options, found->id, v), v,
                                v == current ? "<----" : "");
    }, -1)
        .SetArgNames({"option", "target quality level"})
        .SetExample("Valid options are : aa, aaquality, ao, bloom, drawdistance, lighting, shadows, shadowquality, "
                    "textures, reflections, volumetrics, vsync");
    // Only places a request with the grabber. Without a grabber the command does nothing, and
    // without a name the default file name is used.
    console->AddCommand("screenshot", [](std::optional<std::string> name) {
        graphicutils::Screengrabber* grabber = graphicutils::Screengrabber::InstancePtr();
        if (grabber == nullptr) return;
        // A typed name is a plain file name in the grabber's own folder,
        // never a path that could write anywhere.
        grabber->RequestPeerScreenshot(name.value_or(graphicutils::Screengrabber::DEFAULT_PNG_FILENAME));
    }, -1);
}

}  // namespace tvk::game
