// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_READY_ENCODER_STATE_H
#define JPEGZOOM_TESTS_READY_ENCODER_STATE_H

#include "jpegenc/jpeg_encoder_state.h"
#include "reference/encoder_state_tables.h"

namespace jpegzoom {

// A state with every table built and nothing pending, as the scan finds it.
inline void PrepareEncoderState(JpegEncoderState& state) {
  ResetEncoderState(state);
  BuildQuantAndCategoryTables(state);
  BuildAllHuffmanCodes(state);
}

}  // namespace jpegzoom

#endif
