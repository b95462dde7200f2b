// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_QUANTIZED_BLOCK_H
#define JPEGZOOM_JPEGENC_FAST_QUANTIZED_BLOCK_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/jpeg_tables.h"
#include "jpegenc/scan_code_tables.h"

namespace jpegzoom {

// One block after transform and quantisation, in the form the fast entropy
// coder reads: the coefficients in natural order and a bit per zigzag
// position (bit i set when the coefficient at zigzag position i is nonzero),
// so that the coder jumps from one nonzero coefficient to the next. Kernels
// whose vector code makes it cheap (BlockForm::kWithEntries) store instead,
// per coefficient, what the coder would otherwise look up in its tables, so
// that its serial loop only forms the run and looks up the code.
struct QuantizedBlock {
  union {
    int16_t natural[64];  // BlockForm::kValues
    // BlockForm::kWithEntries: 16 x the coefficient's zigzag position + its
    // category (bits of |value|), + kNegativeSlot where it is negative: less
    // 16 x (the previous nonzero position + 1), the slot of its run/size
    // symbol in SymbolCodes.
    uint16_t symbolBase[64];
  };
  // BlockForm::kWithEntries: the valueBits entry of a value v >= 0
  // (scan_code_tables.h); v - 1 of a negative one: its amplitude bits and
  // ones above them, which the symbol's negative slot takes out.
  uint16_t amplitude[64];
  uint64_t nonzeroZigzag;
  int16_t dc;  // BlockForm::kWithEntries: the DC coefficient, natural[0] of kValues
};

enum class BlockForm { kValues, kWithEntries };

// Entry i is the natural index of zigzag position i.
inline constexpr struct NaturalOfZigzag {
  uint8_t index[64];
  constexpr NaturalOfZigzag() : index() {
    for (int k = 0; k < 64; ++k) index[zigzagPosition[k]] = static_cast<uint8_t>(k);
  }
} naturalOfZigzag;

// Entry k is 16 x the zigzag position of natural index k: the symbol base of
// a zero coefficient, to which the kernels add the category.
inline constexpr struct SixteenTimesZigzag {
  alignas(64) int16_t ofNatural[64];
  constexpr SixteenTimesZigzag() : ofNatural() {
    for (int k = 0; k < 64; ++k) ofNatural[k] = static_cast<int16_t>(16 * zigzagPosition[k]);
  }
} sixteenTimesZigzag;

// The block of the 64 quantised coefficients in zigzag order (each below
// 2048 in magnitude), as every kernel of that form must store it (only the
// fields of that form are written).
constexpr void ToQuantizedBlock(const int16_t* zigzag, BlockForm form, QuantizedBlock& block) {
  block.nonzeroZigzag = 0;
  for (int i = 0; i < 64; ++i) {
    if (zigzag[i] != 0) block.nonzeroZigzag |= uint64_t{1} << i;
  }
  if (form == BlockForm::kValues) {
    for (int i = 0; i < 64; ++i) block.natural[naturalOfZigzag.index[i]] = zigzag[i];
    return;
  }
  block.dc = zigzag[0];
  for (int i = 0; i < 64; ++i) {
    const int32_t v = zigzag[i];
    const int32_t k = naturalOfZigzag.index[i];
    const uint32_t category = Category(zigzag[i]);
    block.symbolBase[k] = static_cast<uint16_t>(static_cast<uint32_t>(sixteenTimesZigzag.ofNatural[k]) +
                                                category + (v < 0 ? kNegativeSlot : 0));
    block.amplitude[k] = v < 0 ? static_cast<uint16_t>(v - 1) : ValueBits(v, category);
  }
}

// The fast kernels keep a block's 64 samples as the left halves (columns 0-3)
// of its eight rows, then the right halves: the four samples of a half row share
// a 32-bit word, so a vector of such words holds one column per byte and
// shifts alone spread a column over the lanes.
constexpr int32_t BlockSampleIndex(int32_t row, int32_t column) {
  return 32 * (column / 4) + 4 * row + column % 4;
}

// Transforms and quantises `count` blocks of 64 unsigned samples (each block
// in BlockSampleIndex order, not yet level-shifted) with the given
// natural-order divisor table. The AVX-512 kernels come in both forms, the
// others store BlockForm::kValues.
using DctQuantizeBlocksFn = void (*)(const uint8_t* samples, int32_t count, const float* divisors,
                                     QuantizedBlock* blocks);

// The portable kernel: the reference transform and quantisation, block by block.
void DctQuantizeBlocksPortable(const uint8_t* samples, int32_t count, const float* divisors,
                               QuantizedBlock* blocks);

// Eight lines at a time in two SSE2 registers; x86 only. The Widened forms
// take blocks whose columns come in equal pairs (0 = 1, 2 = 3, ...), as widened
// chroma does, and leave out the work that repeats.
void DctQuantizeBlocksSse2(const uint8_t* samples, int32_t count, const float* divisors,
                           QuantizedBlock* blocks);
void DctQuantizeWidenedBlocksSse2(const uint8_t* samples, int32_t count, const float* divisors,
                                  QuantizedBlock* blocks);

// Eight lines at a time in two NEON registers; AArch64 only.
void DctQuantizeBlocksNeon(const uint8_t* samples, int32_t count, const float* divisors,
                           QuantizedBlock* blocks);
void DctQuantizeWidenedBlocksNeon(const uint8_t* samples, int32_t count, const float* divisors,
                                  QuantizedBlock* blocks);

// Two blocks at a time, four lines of each in every 256-bit register, in
// either form; call only when the CPU has AVX2.
template <BlockForm kForm>
void DctQuantizeBlocksAvx2(const uint8_t* samples, int32_t count, const float* divisors,
                           QuantizedBlock* blocks);
template <BlockForm kForm>
void DctQuantizeWidenedBlocksAvx2(const uint8_t* samples, int32_t count, const float* divisors,
                                  QuantizedBlock* blocks);

// Two blocks at a time in 512-bit registers, in either form; call only when
// the CPU has AVX-512 F, VL, BW and DQ.
template <BlockForm kForm>
void DctQuantizeBlocksAvx512(const uint8_t* samples, int32_t count, const float* divisors,
                             QuantizedBlock* blocks);
template <BlockForm kForm>
void DctQuantizeWidenedBlocksAvx512(const uint8_t* samples, int32_t count, const float* divisors,
                                    QuantizedBlock* blocks);

// Compiles a kernel template of the above, in its own file, for both forms.
#define JPEGZOOM_DCT_QUANTIZE_IN_BOTH_FORMS(kernel)                                           \
  template void kernel<BlockForm::kValues>(const uint8_t*, int32_t, const float*, QuantizedBlock*); \
  template void kernel<BlockForm::kWithEntries>(const uint8_t*, int32_t, const float*, QuantizedBlock*)

}  // namespace jpegzoom

#endif
