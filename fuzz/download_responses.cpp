// The download stream's responses as they come off the asset server's
// socket: the input is fed to the response parser in pieces whose sizes
// the input chooses, and each header says whether its container is kept.
// Nothing fed may be written outside the container, read past what was fed,
// or stop the program; what the parser reports must add up, and a kept
// container holds its stated size up to the parser's bound and never much
// more than what has arrived, whatever its header states.
#include "fuzz_registry.h"
#include "quellmark/torvik3/cask/cask_response_parser.h"

#include <algorithm>
#include <cstdint>

#include "fuzz_input.h"

using tvk::quellmark::torvik3::CaskPacket;
using tvk::quellmark::torvik3::CaskResponseMatchesRequest;
using tvk::quellmark::torvik3::CaskResponseParser;
using Event = CaskResponseParser::Event;

TVK_FUZZ_TARGET(download_responses) {
    tvk::fuzz::FuzzInput input(data, size);
    // The first byte shapes the run: the low bits how the stream is cut,
    // the high bit whether containers are dropped instead of kept.
    const uint8_t shape = input.Byte();
    const bool keep = (shape & 0x80) == 0;
    const size_t piece = size_t(shape & 0x7F) * 8 + 1;
    const std::string_view stream = input.Rest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());

    CaskResponseParser parser;
    CaskPacket container;
    bool kept = false;
    size_t at = 0;
    while (at < stream.size()) {
        const size_t n = std::min(piece, stream.size() - at);
        Event event = Event::NONE;
        const size_t took = parser.Feed(bytes + at, n, &event);
        FUZZ_CHECK(took <= n);
        at += took;
        FUZZ_CHECK(parser.GetDepth() >= 1 && parser.GetDepth() <= CaskResponseParser::MAX_PREEMPTION_DEPTH);
        switch (event) {
            case Event::NONE:
                // Without an event everything fed is taken.
                FUZZ_CHECK(took == n);
                break;
            case Event::HEADER: {
                FUZZ_CHECK(parser.GetLength() <= CaskResponseParser::MAX_CONTAINER_LENGTH);
                FUZZ_CHECK(parser.GetExpected() >= 5 && parser.GetReceived() == 5);
                container = CaskPacket();
                kept = keep;
                parser.SetDestination(kept ? &container : nullptr);
                if (kept) {
                    FUZZ_CHECK(container.GetSize() ==
                               std::min<uint64_t>(parser.GetExpected(), CaskResponseParser::FIRST_CAPACITY));
                }
                break;
            }
            case Event::COMPLETE:
                FUZZ_CHECK(parser.GetReceived() == parser.GetExpected());
                FUZZ_CHECK(parser.GetDepth() == 1);
                if (kept) {
                    FUZZ_CHECK(container.GetSize() == parser.GetExpected());
                    FUZZ_CHECK(container.GetDataPtr()[0] == parser.GetCompression());
                    CaskResponseMatchesRequest(container.GetDataPtr(), container.GetSize(), 1, 1);
                }
                kept = false;
                break;
            case Event::PREEMPTED:
                FUZZ_CHECK(parser.GetState() == CaskResponseParser::State::HEADER);
                kept = false;
                break;
            case Event::TOO_LONG:
            case Event::TOO_DEEP: {
                Event after = Event::NONE;
                FUZZ_CHECK(parser.Feed(bytes + at, stream.size() - at, &after) == 0);
                FUZZ_CHECK(parser.Needed() == 0);
                parser.Reset();
                kept = false;
                break;
            }
        }
        FUZZ_CHECK(parser.GetReceived() <= parser.GetExpected() || parser.GetExpected() == 0);
        if (kept) {
            // Sized at once up to the bound, then never more than twice what
            // arrived, nor past the stated size.
            const uint64_t first = std::min<uint64_t>(parser.GetExpected(), CaskResponseParser::FIRST_CAPACITY);
            FUZZ_CHECK(container.GetSize() >= parser.GetReceived());
            FUZZ_CHECK(container.GetSize() <= parser.GetExpected());
            FUZZ_CHECK(container.GetSize() <= std::max<uint64_t>(first, 2 * uint64_t(parser.GetReceived())));
        }
    }
    return 0;
}
