// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/jpeg_encoder_state.h"

#include <cstring>

namespace jpegzoom {

void ResetEncoderState(JpegEncoderState& state) {
  // Plain arrays and scalars only; copying is what the record forbids, not zeroing.
  std::memset(static_cast<void*>(&state), 0, sizeof(state));
  state.bitBuffer = 0;
  state.bitPosition = 7;
}

}  // namespace jpegzoom
