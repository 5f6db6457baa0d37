#include "testframework/test_runner.h"

#include <json/value.h>

#include <algorithm>
#include <cctype>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "hal/file/file.h"
#include "hal/http/json_response.h"
#include "logger/logger.h"
#include "testframework/test_vm.h"
#include "tvl/string/string_tools.h"

namespace tvk::testframework {

namespace {

// Members of the wrong kind read as their defaults: the document comes from
// outside and must not stop the program.
bool BoolMember(const Json::Value& object, const char* key, bool fallback) {
    const Json::Value& value = object[key];
    return value.isBool() ? value.asBool() : fallback;
}

std::string StringMember(const Json::Value& object, const char* key, const std::string& fallback) {
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : fallback;
}

int32_t IntMember(const Json::Value& object, const char* key, int32_t fallback) {
    const Json::Value& value = object[key];
    return value.isInt() ? value.asInt() : fallback;
}

// The object member key, or null when there is none.
const Json::Value* ObjectMember(const Json::Value& object, const char* key) {
    const Json::Value* value = object.find(key, key + std::char_traits<char>::length(key));
    return value != nullptr && value->isObject() ? value : nullptr;
}

const Json::Value* ArrayMember(const Json::Value& object, const char* key) {
    const Json::Value* value = object.find(key, key + std::char_traits<char>::length(key));
    return value != nullptr && value->isArray() ? value : nullptr;
}

// The source cut at runs of CR and LF.
console::ScriptLines SplitLines(const std::string& source) {
    std::vector<std::string> pieces;
    tokenize(pieces, StringView(source), "\r\n");
    console::ScriptLines lines;
    for (const std::string& piece : pieces) {
        lines.push_back(fixed_string<64>(piece.data(), piece.size()));
    }
    return lines;
}

}  // namespace

std::string ReadFileContentsAsString(const std::string& path) {
    // Read-only: scripts and metadata may sit on read-only media.
    Error error;
    File file(Filename(path), File::READONLY_OPEN_MODE, &error);
    if (!file.isopen()) {
        LOG_ERROR("Failed to open file (%s).", path.c_str());
        return std::string();
    }
    const int64_t length = file.length(&error);
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<size_t>(length), '\0');
    const size_t read = file.read(text.data(), text.size(), 0, &error);
    if (read != text.size()) {
        LOG_ERROR("Failed to read file. Read bytes (%zu) differ from file size (%zu).", read, text.size());
        return std::string();
    }
    return text;
}

void TestRunner::SetVM(TestVM* vm) {
    if (vm == nullptr) {
        LOG_ERROR("VM is null.");
        return;
    }
    m_vm = vm;
}

void TestRunner::SetApp(GraphicsApp* app) {
    if (app == nullptr) {
        LOG_ERROR("App is null.");
        return;
    }
    m_app = app;
}

void TestRunner::LoadMetadataFromFile(const std::string& path) {
    if (path.empty()) {
        LOG_ERROR("Metadata file path is empty.");
        return;
    }
    const std::string text = ReadFileContentsAsString(path);
    if (text.empty()) {
        LOG_ERROR("Metadatafile load error.");
        return;
    }
    ParseMetadata(text);
}

void TestRunner::LoadMetadataFromRawString(const std::string& text) {
    if (text.empty()) {
        LOG_ERROR("MetaData not specified.");
        return;
    }
    ParseMetadata(text);
}

void TestRunner::LoadRunScriptFromRawString(const std::string& name, const std::string& source) {
    m_networkScripts.emplace(name, source);
}

bool TestRunner::ParseMetadata(const std::string& text) {
    m_tests.clear();
    TestConfig config;

    Json::Value root;
    std::string errors;
    if (!http::ParseJSONText(text.data(), text.data() + text.size(), root, errors)) {
        LOG_ERROR("Failed to parse metadata file. Errors: %s", errors.c_str());
        return false;
    }
    config.loaded = true;

    const Json::Value* configuration = root.isObject() ? ObjectMember(root, "configuration") : nullptr;
    if (configuration == nullptr) {
        LOG_ERROR("No configuration found. Stopping test runner.");
        return false;
    }

    if (const Json::Value* display = ObjectMember(*configuration, "console_display")) {
        config.displayFlags = (BoolMember(*display, "display_asserts", false) ? TestConfig::DISPLAY_ASSERTS : 0) +
                              (BoolMember(*display, "display_test_results", false) ? TestConfig::DISPLAY_TEST_RESULTS
                                                                                   : 0);
    }

    if (const Json::Value* vm = ObjectMember(*configuration, "vm")) {
        config.useImageDiff = BoolMember(*vm, "use_image_diff", config.useImageDiff);
        config.imageDiffServerAddress = StringMember(*vm, "image_diff_server_address", config.imageDiffServerAddress);
        config.imageDiffServerPort = IntMember(*vm, "image_diff_server_port", config.imageDiffServerPort);
    }

    if (const Json::Value* results = ObjectMember(*configuration, "results")) {
        std::string format = StringMember(*results, "format", std::string());
        std::transform(format.begin(), format.end(), format.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        m_writeToNetwork = BoolMember(*results, "write_to_network", false);
        const bool writeToFile = BoolMember(*results, "write_to_file", false);
        if (writeToFile) {
            const std::string filename = StringMember(*results, "filename", "results.xml");
            m_writer.InitWriter(filename, format == "junit" ? TestResultsWriter::RESULTSFORMAT_JUNIT
                                                            : TestResultsWriter::RESULTSFORMAT_UNKNOWN);
        }
        if (!writeToFile && !m_writeToNetwork) {
            LOG_WARN("Warning - no output specified for test results");
        }
    }

    if (const Json::Value* autorun = ObjectMember(*configuration, "autorun")) {
        if (BoolMember(*autorun, "enabled", false)) {
            m_autorunCredentials = {StringMember(*autorun, "user", std::string()),
                                    StringMember(*autorun, "pass", std::string())};
            if (m_autorunCredentials[0].empty() || m_autorunCredentials[1].empty()) {
                LOG_ERROR("No direct login credentials found. Not automatically running tests.");
            } else {
                m_shouldAutorun = true;
            }
        }
    }

    bool networkTests = true;
    if (const Json::Value* settings = ObjectMember(*configuration, "test_settings")) {
        networkTests = BoolMember(*settings, "network_supplied_tests", false);
    } else {
        LOG_ERROR("'test_settings' not supplied - assuming 'network_supplied_tests:true' ");
    }

    if (networkTests) {
        for (const auto& [name, source] : m_networkScripts) {
            TestDescriptor descriptor;
            descriptor.name = name;
            descriptor.lines = SplitLines(source);
            m_tests.push_back(std::move(descriptor));
            ++m_testsToRun;
        }
    } else {
        const Json::Value* scripts = ArrayMember(root, "disk_scripts");
        if (scripts == nullptr) {
            LOG_ERROR("No scripts to run. Stopping test runner.");
            return false;
        }
        for (Json::ArrayIndex i = 0; i < scripts->size(); ++i) {
            const Json::Value& script = (*scripts)[i];
            const Json::Value emptyObject(Json::objectValue);
            const Json::Value& entry = script.isObject() ? script : emptyObject;
            if (!entry["name"].isString()) {
                LOG_ERROR("No test name found for script at index %d. Stopping test runner.", static_cast<int>(i));
                return false;
            }
            if (!entry["file"].isString()) {
                LOG_ERROR("No test file found for script at index %d. Stopping test runner.", static_cast<int>(i));
                return false;
            }
            TestDescriptor descriptor;
            descriptor.name = entry["name"].asString();
            descriptor.file = entry["file"].asString();
            m_tests.push_back(std::move(descriptor));
        }

        const Json::Value* enabled = ArrayMember(root, "enabled_disk_tests");
        if (enabled == nullptr) {
            LOG_ERROR("No tests enable to run. Stopping test runner.");
            return false;
        }
        for (const Json::Value& entry : *enabled) {
            const std::string name = entry.isString() ? entry.asString() : std::string();
            auto descriptor = std::find_if(m_tests.begin(), m_tests.end(),
                                           [&](const TestDescriptor& d) { return d.name == name; });
            if (descriptor == m_tests.end()) {
                LOG_ERROR("Test name (%s) not found in lookup table. Skipping...", name.c_str());
                continue;
            }
            const std::string source = ReadFileContentsAsString(descriptor->file);
            if (source.empty()) {
                LOG_ERROR("Source is missing on disk for script (%s). Not added to the enabled test list.",
                          descriptor->file.c_str());
                continue;
            }
            descriptor->lines = SplitLines(source);
            ++m_testsToRun;
        }
    }

    LOG_DEBUG("%i tests have been enabled%s", m_testsToRun, m_testsToRun > 0 ? ":" : ".");
    for (const TestDescriptor& descriptor : m_tests) {
        if (!descriptor.lines.empty()) {
            LOG_DEBUG("Test : %s", descriptor.name.c_str());
        }
    }

    if (TVK_VERIFY_MSG(m_vm != nullptr, "The test machine must be set before metadata is parsed")) {
        m_vm->SetConfig(config);
    }
    return true;
}

void TestRunner::RunTests() {
    if (TVK_VERIFY_MSG(static_cast<bool>(m_testRunningFunction), "No test-running function registered")) {
        m_testRunningFunction(m_tests);
    }
}

void TestRunner::AddResult(const TestResult& result) {
    m_results.AddResult(result);
    if (!TVK_VERIFY_MSG(m_testsToRun > 0, "Error - We ran more tests than we initially configured")) {
        return;
    }
    --m_testsToRun;
    if (m_testsToRun == 0) {
        SignalTestRunCompleted();
    }
}

void TestRunner::OnAppCrashed() {
    if (m_vm != nullptr && m_vm->IsTestRunning()) {
        m_vm->AssertForce(false, "Crash occurred during test.");
        m_vm->StopCurrentTest();
    }
    if (m_appCrashedFunction) {
        m_appCrashedFunction();
    }
    SignalTestRunCompleted();
}

void TestRunner::SignalTestRunCompleted() {
    if (m_results.GetNumTests() > 0) {
        m_writer.WriteResults(m_results);
        if (m_testsCompleteFunction) {
            m_testsCompleteFunction(m_writer.GetResultsFormatted());
        }
    }
    if (TVK_VERIFY_MSG(m_app != nullptr, "No application to stop at the end of the test run")) {
        m_app->SetAppRunning(false);
    }
}

}  // namespace tvk::testframework
