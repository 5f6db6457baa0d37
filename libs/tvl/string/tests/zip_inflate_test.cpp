// zlib inflation of whole streams, of streams longer than one output step,
// and of broken or cut streams, which fail with what came before the fault.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "log_capture.h"
#include "tvl/string/zip_inflate.h"

namespace tvk {
namespace {

std::string Deflate(const std::string& text) {
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                       uLong(text.size())),
              Z_OK);
    out.resize(size);
    return out;
}

TEST(ZipInflateTest, AppendsTheInflatedText) {
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += "line " + std::to_string(i) + "\n";  // several output steps
    for (const std::string& text : {std::string(), std::string("void main() {}\n"), longText}) {
        std::string out = "kept:";
        ASSERT_TRUE(ZipInflate(out, Deflate(text)));
        EXPECT_EQ(out, "kept:" + text);
    }
}

TEST(ZipInflateTest, BrokenOrCutStreamsFailAndAreLogged) {
    std::string plain(5000, 'a');
    plain += "tail";
    const std::string good = Deflate(plain);
    std::string corrupt = good;
    corrupt[0] = char(0x12);  // not a zlib header
    std::string badChecksum = good;
    badChecksum.back() = char(badChecksum.back() ^ 0x55);
    const std::string cases[] = {corrupt, good.substr(0, good.size() / 2), badChecksum, std::string()};
    for (const std::string& bytes : cases) {
        test::LogCapture log;
        std::string out;
        EXPECT_FALSE(ZipInflate(out, bytes));
        EXPECT_TRUE(log.Contains("inflate error")) << bytes.size();
    }
}

}  // namespace
}  // namespace tvk
