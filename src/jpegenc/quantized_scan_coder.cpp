// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/quantized_scan_coder.h"

#include <bit>
#include <cstring>

#include "jpegenc/mcu_bound.h"

namespace jpegzoom {
namespace {

// The coded bytes of an MCU before stuffing (kMaxMcuBytes counts each byte
// twice), with room for the up to 7 bits pending before it and for the
// 8-byte store that reaches past the last byte.
constexpr int32_t kMaxMcuDataBytes = kMaxMcuBytes / 2 + 16;

// MCUs are coded into a buffer of this size on the stack and leave it,
// stuffed, whenever it may not hold another.
constexpr int32_t kStagingBytes = 4096 + kMaxMcuDataBytes;

#if defined(__GNUC__) || defined(__clang__)
#define JPEGZOOM_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define JPEGZOOM_ALWAYS_INLINE inline
#endif

// Needs bits != 0.
inline uint64_t LowestSetBit(uint64_t bits) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  // tzcnt, or bsf on CPUs before it: the same for nonzero bits. The zeroed
  // destination breaks the false dependency some CPUs give it, and the
  // result needs no widening, which GCC adds to __builtin_ctzll's.
  uint64_t n = 0;
  __asm__("rep bsf %1, %0" : "+r"(n) : "r"(bits) : "cc");
  return n;
#elif defined(__GNUC__) || defined(__clang__)
  return static_cast<uint64_t>(__builtin_ctzll(bits));
#else
  uint64_t n = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++n;
  }
  return n;
#endif
}

inline void StoreBigEndian(uint8_t* at, uint64_t word) {
#if defined(__GNUC__) || defined(__clang__)
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) word = __builtin_bswap64(word);
  std::memcpy(at, &word, 8);
#else
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
#endif
}

// Bits are appended at the low end of a 64-bit word and leave it as whole
// bytes on Flush, eight of them stored at once and the write pointer moved by
// the complete ones, so that no branch depends on how full the word is; the
// bytes are stuffed later, on their way to the output. Callers keep at most
// 64 bits pending: Flush after every second symbol (26 bits at most each, 7
// left behind by Flush).
struct BitSink {
  uint8_t* at;     // the next byte to write
  uint64_t bits;   // the low `count` bits are pending, oldest highest; above them, stale bits
  uint64_t count;

  // `code` holds `length` bits and nothing above them.
  JPEGZOOM_ALWAYS_INLINE void Put(uint32_t code, uint64_t length) {
    bits = (bits << length) | code;
    count += length;
  }

  // The rotation brings the pending bits to the top and the stale ones below
  // them, into bytes past the complete ones, which the next Flush overwrites
  // and nothing reads before. Any count from 0 to 63 will do.
  JPEGZOOM_ALWAYS_INLINE void Flush() {
    StoreBigEndian(at, std::rotr(bits, static_cast<int>(count)));
    at += count >> 3;
    count &= 7;
  }

  // The symbol in slot s of `codes` followed by the amplitude bits of a
  // valueBits or QuantizedBlock entry of its category (0 for EOB and ZRL).
  JPEGZOOM_ALWAYS_INLINE void PutSymbol(const SymbolCodes& codes, uint64_t s, uint32_t amplitude) {
    Put(codes.shiftedCode[s] ^ amplitude, codes.totalLength[s]);
  }
};

// The valueBits and categoryLess16 entries of a value, indexed by the value itself.
inline const uint16_t* ValueBitsOf(const ScanCodeTables& tables) { return tables.valueBits + 2048; }
inline const int8_t* CategoryLess16Of(const ScanCodeTables& tables) {
  return tables.categoryLess16 + 2048;
}

// For zigzag position i, the natural index of its coefficient and
// 16 x (i + 1), the latter a load in place of arithmetic: this loop has more
// room for loads than for arithmetic.
inline constexpr struct ZigzagSteps {
  uint8_t natural[64];
  uint16_t sixteenTimesNext[64];
  constexpr ZigzagSteps() : natural(), sixteenTimesNext() {
    for (int i = 0; i < 64; ++i) {
      natural[i] = naturalOfZigzag.index[i];
      sixteenTimesNext[i] = static_cast<uint16_t>(16 * i + 16);
    }
  }
} zigzagSteps;

// Puts the AC symbol of the coefficient at zigzag position i, `before` being
// 16 times the position after the previous nonzero one; leaves at most 33
// bits pending when it found at most 33. The symbol base and the amplitude
// come from the block's entries or, for blocks without them, from the tables.
template <BlockForm kForm>
JPEGZOOM_ALWAYS_INLINE void PutAcSymbol(const QuantizedBlock& block, const ScanCodeTables& tables,
                                        const SymbolCodes& acCodes, uint64_t i, uint64_t& before,
                                        BitSink& sink) {
  const uint64_t k = zigzagSteps.natural[i];
  const uint64_t next = zigzagSteps.sixteenTimesNext[i];
  // 16 * run + category, + kNegativeSlot for a negative value; the bits
  // between them are set only by runs of 16 and more.
  constexpr uint64_t kLongRun = kNegativeSlot - 256;
  uint64_t symbol;
  uint32_t amplitude;
  if constexpr (kForm == BlockForm::kWithEntries) {
    symbol = block.symbolBase[k] - before;
    amplitude = block.amplitude[k];
  } else {
    // AC values lie within -1023..1023.
    const int16_t value = block.natural[k];
    symbol = next + static_cast<uint64_t>(CategoryLess16Of(tables)[value]) - before;
    amplitude = ValueBitsOf(tables)[value];
  }
  before = next;
  if ((symbol & kLongRun) != 0) [[unlikely]] {
    // Up to three ZRL codes of 11 bits: room made before and after them.
    sink.Flush();
    for (; (symbol & kLongRun) != 0; symbol -= 256) sink.PutSymbol(acCodes, 0xF0, 0);
    sink.Flush();
  }
  sink.PutSymbol(acCodes, symbol, amplitude);
}

// Works on a copy of the sink so that the bit state stays in registers.
template <BlockForm kForm>
JPEGZOOM_ALWAYS_INLINE void EncodeQuantizedBlock(const QuantizedBlock& block,
                                                 const ScanCodeTables& tables,
                                                 const SymbolCodes& dcCodes,
                                                 const SymbolCodes& acCodes, int16_t& predictor,
                                                 BitSink& blockSink) {
  BitSink sink = blockSink;
  const int16_t dcValue = kForm == BlockForm::kWithEntries ? block.dc : block.natural[0];
  const int16_t diff = static_cast<int16_t>(dcValue - predictor);
  predictor = dcValue;
  // DC differences lie within -2047..2047.
  const uint32_t dc = ValueBitsOf(tables)[diff];
  sink.PutSymbol(dcCodes, dc >> kCategoryShift, dc);

  // Two symbols between flushes: the DC symbol (22 bits at most) pairs with
  // the first AC one.
  uint64_t rest = block.nonzeroZigzag & ~uint64_t{1};
  uint64_t before = 16;
  while (rest != 0) {
    PutAcSymbol<kForm>(block, tables, acCodes, LowestSetBit(rest), before, sink);
    rest &= rest - 1;
    sink.Flush();
    if (rest == 0) break;
    PutAcSymbol<kForm>(block, tables, acCodes, LowestSetBit(rest), before, sink);
    rest &= rest - 1;
  }
  if (before < 16 * 64) sink.PutSymbol(acCodes, 0, 0);
  sink.Flush();
  blockSink = sink;
}

template <BlockForm kForm>
bool EncodeMcus(const QuantizedBlock* y, const QuantizedBlock* cb, const QuantizedBlock* cr,
                int32_t count, ScanCursor& cursor) {
  const ScanCodeTables& tables = *cursor.tables;
  uint8_t staging[kStagingBytes];
  BitSink sink{staging, cursor.pendingBits, static_cast<uint64_t>(cursor.pendingCount)};
  int16_t predictors[3] = {cursor.predictors[0], cursor.predictors[1], cursor.predictors[2]};
  int32_t position = cursor.position;
  for (int32_t k = 0; k < count && position >= 0; ++k) {
    EncodeQuantizedBlock<kForm>(y[k], tables, tables.dcLuma, tables.acLuma, predictors[0], sink);
    EncodeQuantizedBlock<kForm>(cb[k], tables, tables.dcChroma, tables.acChroma, predictors[1], sink);
    EncodeQuantizedBlock<kForm>(cr[k], tables, tables.dcChroma, tables.acChroma, predictors[2], sink);
    if (sink.at - staging > kStagingBytes - kMaxMcuDataBytes || k == count - 1) {
      position = cursor.putStuffed(staging, static_cast<int32_t>(sink.at - staging), cursor.output,
                                   position, cursor.capacity);
      sink.at = staging;
    }
  }
  if (position < 0) return false;
  cursor.position = position;
  cursor.pendingBits = sink.bits;
  cursor.pendingCount = static_cast<int32_t>(sink.count);
  for (int c = 0; c < 3; ++c) cursor.predictors[c] = predictors[c];
  return true;
}

}  // namespace

ScanCursor StartScan(const JpegEncoderState& state, const ScanCodeTables& tables, BlockForm form,
                     PutStuffedFn putStuffed, uint8_t* output, int32_t position, int32_t capacity) {
  const int32_t pendingCount = 7 - state.bitPosition;
  return ScanCursor{output,
                    position,
                    capacity,
                    static_cast<uint64_t>(state.bitBuffer >> (state.bitPosition + 1)),
                    pendingCount,
                    {0, 0, 0},
                    &tables,
                    form,
                    putStuffed};
}

bool EncodeQuantizedMcus(const QuantizedBlock* y, const QuantizedBlock* cb,
                         const QuantizedBlock* cr, int32_t count, ScanCursor& cursor) {
  return cursor.form == BlockForm::kWithEntries ? EncodeMcus<BlockForm::kWithEntries>(y, cb, cr, count, cursor)
                                                : EncodeMcus<BlockForm::kValues>(y, cb, cr, count, cursor);
}

void FinishScan(JpegEncoderState& state, ScanCursor& cursor) {
  // Every MCU ends flushed: fewer than 8 bits are pending, none of them due.
  const int32_t pendingCount = cursor.pendingCount;
  const uint32_t low = static_cast<uint32_t>(cursor.pendingBits) & ((1u << pendingCount) - 1);
  state.bitBuffer = static_cast<uint8_t>(low << (8 - pendingCount));
  state.bitPosition = static_cast<int8_t>(7 - pendingCount);
  cursor.pendingCount = 0;
  cursor.pendingBits = 0;
}

}  // namespace jpegzoom
