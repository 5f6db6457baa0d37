// shaderembed <out.cpp> <namespace> [-C <folder>] <file>...: writes, in the
// given namespace, g_shaderTables (a graphics::ShaderSourceTables) over
// string tables with one entry per file in the order given: the Base64 of
// the file's name and the Base64 of its zlib-compressed text. Files named
// after "-C <folder>" are read from that folder and keep their path
// relative to it as their name (as includes name them), and the folder goes
// into a third table; other files are named by their last path part alone.
// The output file itself is the tables' reference: a disk copy older than
// it is stale. Exits 1 when a file cannot be read or the output cannot be
// written.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tvl/string/base64.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string Compress(const std::string& text) {
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  uLong(text.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return std::string();
    }
    out.resize(size);
    return out;
}

std::string Base64Of(const std::string& bytes) {
    std::string out;
    tvk::Base64::Instance().Encode(out, bytes.data(), bytes.size());
    return out;
}

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Long literals are split into lines; the compiler joins them. Each entry
// is parenthesised so that the joining reads as meant, not as a missing comma.
void WriteLiteral(std::ostream& out, const std::string& text) {
    constexpr size_t LINE = 100;
    out << "    (";
    if (text.empty()) out << "\"\"";
    for (size_t i = 0; i < text.size(); i += LINE) {
        out << (i == 0 ? "\"" : "\n     \"") << text.substr(i, LINE) << '"';
    }
    out << "),\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: shaderembed <out.cpp> <namespace> [-C <folder>] <file>...\n");
        return 1;
    }
    std::vector<std::string> names, data, folders;
    std::string folder;
    bool relative = false;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "-C" && i + 1 < argc) {
            folder = argv[++i];
            relative = true;
            continue;
        }
        const std::string path = relative ? folder + "/" + argv[i] : std::string(argv[i]);
        std::string text;
        if (!ReadFile(path, text)) {
            std::fprintf(stderr, "shaderembed: cannot read %s\n", path.c_str());
            return 1;
        }
        const std::string compressed = Compress(text);
        if (compressed.empty()) {
            std::fprintf(stderr, "shaderembed: cannot compress %s\n", argv[i]);
            return 1;
        }
        names.push_back(Base64Of(relative ? std::string(argv[i]) : FileName(argv[i])));
        data.push_back(Base64Of(compressed));
        folders.push_back(folder);
    }
    std::ostringstream out;
    out << "// Made by shaderembed from the shader files; edit those instead.\n"
        << "#include \"graphics/shaderlib/shader_source_library.h\"\n\n"
        << "namespace " << argv[2] << " {\n\n"
        << "namespace {\n\n"
        << "const char* const g_shaderFileNames[] = {\n";
    for (const std::string& name : names) WriteLiteral(out, name);
    out << "};\nconst char* const g_shaderInlineData[] = {\n";
    for (const std::string& text : data) WriteLiteral(out, text);
    out << "};\nconst char* const g_shaderFolders[] = {\n";
    for (const std::string& name : folders) WriteLiteral(out, name);
    out << "};\n\n}  // namespace\n\n"
        << "extern const tvk::graphics::ShaderSourceTables g_shaderTables = {\n    " << names.size()
        << ", g_shaderFileNames, g_shaderInlineData, g_shaderFolders,\n";
    WriteLiteral(out, argv[1]);
    out << "};\n\n}  // namespace " << argv[2] << "\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : 1;
}
