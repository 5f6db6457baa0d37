#pragma once
// Checks of a downloaded Vorbis stream's header packets before the stream
// goes to the decoder library, which sizes its allocations from counts in
// the headers without comparing them with the bytes behind them:
// - the comment header's vendor length, comment count and comment lengths:
//   from a count the packet cannot hold it allocates a list it never fills
//   (or a size that wrapped), fails on the next allocation and frees every
//   entry of the list, pointers it never set, on its way out;
// - a codebook's value table (entries times dimensions, up to 2^24 x 2^16,
//   in int arithmetic): the values are read from the set-up packet,
//   value_bits each, so a table the packet cannot hold is refused too.
#include <cstddef>
#include <cstdint>

namespace tvk::hal::audio::workers {

// False when the Ogg stream's comment or set-up packet (the second and third
// packets of the pages in turn, whatever their serial numbers, as the library
// reads them), as far as the bytes hold them, declares more than the packet
// has left, or ends inside one of the comment packet's length fields. True
// otherwise, also when the bytes do not reach those packets: the library then
// asks for more data before it sizes anything from them.
bool VorbisHeadersFit(const uint8_t* stream, size_t size);

// The checks on the packets themselves ("\x03vorbis" and "\x05vorbis"
// first); packets of another kind pass.
bool VorbisCommentsFit(const uint8_t* packet, size_t size);
bool VorbisSetupCodebooksFit(const uint8_t* packet, size_t size);

}  // namespace tvk::hal::audio::workers
