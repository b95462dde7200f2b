// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_STUFFED_COPY_H
#define JPEGZOOM_JPEGENC_STUFFED_COPY_H

#include <cstdint>

namespace jpegzoom {

// Copies `count` coded bytes to `output` at `position` with a 0x00 behind
// every 0xFF. Returns the new position, or -1 when that would reach past
// `capacity`; nothing is written at or past it. On success nothing is
// written at or past the new position either, so that the bytes behind the
// stream stay as they were.
using PutStuffedFn = int32_t (*)(const uint8_t* data, int32_t count, uint8_t* output,
                                 int32_t position, int32_t capacity);

// Up to each 0xFF with the C library's search and copy.
int32_t PutStuffedPortable(const uint8_t* data, int32_t count, uint8_t* output, int32_t position,
                           int32_t capacity);

// The vector copies: 64 bytes a step; the last 128 bytes or fewer, and those
// within 192 of the capacity, as the portable copy does. Each only on a CPU
// with its instruction set (AVX-512 BW for the last).
int32_t PutStuffedSse2(const uint8_t* data, int32_t count, uint8_t* output, int32_t position,
                       int32_t capacity);
int32_t PutStuffedAvx2(const uint8_t* data, int32_t count, uint8_t* output, int32_t position,
                       int32_t capacity);
int32_t PutStuffedAvx512(const uint8_t* data, int32_t count, uint8_t* output, int32_t position,
                         int32_t capacity);

}  // namespace jpegzoom

#endif
