// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_LIMIT_JPEG_ROWS_H
#define JPEGZOOM_DECODE_LIMIT_JPEG_ROWS_H

#include <cstdint>

namespace jpegzoom {

// Rewrites the frame height in the headers of `jpeg` (size bytes, a copy the
// caller owns) so that a decoder stops after the MCU rows that hold the first
// `rows` picture rows, when that is known to leave those rows exactly as a
// whole decode gives them: a sequential 8-bit picture `width` pixels wide,
// coded in one scan of all its components, sampled 4:2:0, 4:2:2 or grey
// (packed row by row, without conversion), and taller than needed; whose
// headers hold only tables and information segments, with no marker inside
// any segment; whose scan is followed by no marker the decoder acts on but
// restart and end-of-image markers, wherever the decoder stops reading it;
// and whose frame size passes the decoder's checks with its own height
// (`size` is the packet the decoder gets). Any other stream, and anything it
// cannot read with certainty, is left untouched, to be decoded whole.
// Returns whether it rewrote the height.
bool LimitJpegToRows(uint8_t* jpeg, int32_t size, int32_t width, int32_t rows);

}  // namespace jpegzoom

#endif
