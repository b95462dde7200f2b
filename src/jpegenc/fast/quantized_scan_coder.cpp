/*
 * Huffman-codes blocks of quantised coefficients into the entropy-coded data of a JPEG scan. Bits
 * collect in a 64-bit word that is written out when full, with a zero byte stuffed after each
 * 0xFF. BuildScanCodeTables must run first; StartScan then takes over the partial byte of the
 * encoder state, EncodeQuantizedMcus codes runs of MCUs, and FinishScan writes the remaining whole
 * bytes and hands the last partial byte back. Between calls the bit state, output position and DC
 * predictors live in the ScanCursor, which only points to the code tables, so these must outlive
 * it.
 */
#include "jpegenc/fast/quantized_scan_coder.h"

#include <cstring>

#include "jpegenc/scan_encoder.h"

namespace jpegzoom {
namespace {

// Bytes an MCU can add beyond kMaxMcuBytes: the up to 63 bits already
// pending, stuffed.
constexpr int32_t kPendingBytes = 16;

// `bits` must not be 0: the builtin is undefined for it and the fallback loop would not end.
inline uint64_t LowestSetBit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<uint32_t>(__builtin_ctzll(bits));
#else
  uint64_t n = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++n;
  }
  return n;
#endif
}

#if defined(__GNUC__) || defined(__clang__)
#define JPEGZOOM_ALWAYS_INLINE inline __attribute__((always_inline))
#define JPEGZOOM_NOINLINE __attribute__((noinline))
#define JPEGZOOM_LIKELY(condition) __builtin_expect(!!(condition), 1)
#define JPEGZOOM_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define JPEGZOOM_ALWAYS_INLINE inline
#define JPEGZOOM_NOINLINE
#define JPEGZOOM_LIKELY(condition) (condition)
#define JPEGZOOM_UNLIKELY(condition) (condition)
#endif

// A decoder takes a bare 0xFF for the start of a marker, hence the zero after it. Needs room for
// two bytes and returns the position behind what it wrote.
inline int32_t PutStuffedByte(uint8_t* output, int32_t position, uint8_t byte) {
  output[position++] = byte;
  if (byte == 0xFF) output[position++] = 0x00;
  return position;
}

// The rare word that holds a 0xFF byte, kept out of the hot loop.
JPEGZOOM_NOINLINE int32_t PutStuffedWord(uint8_t* output, int32_t position, uint64_t word) {
  for (int shift = 56; shift >= 0; shift -= 8) {
    position = PutStuffedByte(output, position, static_cast<uint8_t>(word >> shift));
  }
  return position;
}

// The oldest bits of the scan are the highest of the word, so the highest byte has to come first
// in memory.
inline void StoreBigEndian(uint8_t* at, uint64_t word) {
#if defined(__GNUC__) || defined(__clang__)
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) word = __builtin_bswap64(word);
  std::memcpy(at, &word, 8);
#else
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
#endif
}

// The low 64 - freeBits bits of `pending` are waiting, oldest highest; what lies above them may be
// stale and is shifted out before the word is written. freeBits stays within 1 to 64, which keeps
// every shift in Put below 64.
struct BitSink {
  uint8_t* output;
  int32_t position;
  uint64_t pending;
  int32_t freeBits;

  void PutWord(uint64_t word) {
    // A byte is 0xFF only if adding 1 clears its top bit; carries between
    // bytes can only add false alarms, which the byte-wise path handles.
    if (JPEGZOOM_LIKELY((word & 0x8080808080808080ull & ~(word + 0x0101010101010101ull)) == 0)) {
      StoreBigEndian(output + position, word);
      position += 8;
    } else {
      position = PutStuffedWord(output, position, word);
    }
  }

  // `bits` holds `length` (0 to 32) bits and nothing above them.
  void Put(uint32_t bits, int32_t length) {
    if (JPEGZOOM_LIKELY(length < freeBits)) {
      pending = (pending << length) | bits;
      freeBits -= length;
      return;
    }
    // Bits of `bits` above the `rest` that stay pending are shifted out of the
    // word before it is written again.
    const int32_t rest = length - freeBits;
    // With 5 bits free and 12 to add, rest is 7: the upper 5 bits complete the word, the lower 7
    // stay pending and freeBits becomes 57.
    PutWord((pending << freeBits) | (static_cast<uint64_t>(bits) >> rest));
    pending = bits;
    freeBits = 64 - rest;
  }

  // Symbol s of `codes` followed by its amplitude bits.
  void PutSymbol(const SymbolCodes& codes, uint64_t s, uint32_t amplitude) {
    Put(codes.shiftedCode[s] | amplitude, codes.totalLength[s]);
  }
};

// Works on a copy of the sink so that the bit state stays in registers.
JPEGZOOM_ALWAYS_INLINE void EncodeQuantizedBlock(const QuantizedBlock& block,
                                                 const ScanCodeTables& tables,
                                                 const SymbolCodes& dcCodes,
                                                 const SymbolCodes& acCodes, int16_t& predictor,
                                                 BitSink& blockSink) {
  BitSink sink = blockSink;
  // The predictor holds the previous DC value of the same component, so blocks must come in scan
  // order. With predictor 10 and DC 7 the difference is -3, looked up at entry 2045.
  const int16_t diff = static_cast<int16_t>(block.natural[0] - predictor);
  predictor = block.natural[0];
  // DC differences lie within -2047..2047 and AC values within -1023..1023.
  const int64_t dc = 2048 + static_cast<int64_t>(diff);
  sink.PutSymbol(dcCodes, tables.category[dc], tables.amplitude[dc]);

  // Bit 0 is the DC coefficient, coded above. Starting `last` at 0 makes the first run count from
  // position 1.
  uint64_t rest = block.nonzeroZigzag & ~uint64_t{1};
  uint64_t last = 0;
  while (rest != 0) {
    const uint64_t i = LowestSetBit(rest);
    rest &= rest - 1;
    // The mask is in zigzag order but the coefficients are in natural order, so the position is
    // translated.
    const int64_t ac = 2048 + static_cast<int64_t>(block.natural[naturalOfZigzag.index[i]]);
    // 16 * run + category, which reaches 256 only for runs of 16 and more.
    uint64_t symbol = 16 * (i - last - 1) + tables.category[ac];
    last = i;
    if (JPEGZOOM_UNLIKELY(symbol >= 256)) {
      // Each 0xF0 stands for 16 zeros. From position 2 to 20 the run is 17; with category 3 the
      // symbol is 275, which gives one 0xF0 and then 19, a run of 1 with category 3.
      for (; symbol >= 256; symbol -= 256) sink.PutSymbol(acCodes, 0xF0, 0);
    }
    sink.PutSymbol(acCodes, symbol, tables.amplitude[ac]);
  }
  // The end-of-block symbol is left out when position 63 was coded, as the block is then already
  // complete.
  if (last < 63) sink.PutSymbol(acCodes, 0, 0);
  blockSink = sink;
}

// Both chroma components share their code tables but keep separate predictors.
inline void EncodeMcu(const ScanCodeTables& tables, const QuantizedBlock& y,
                      const QuantizedBlock& cb, const QuantizedBlock& cr, int16_t* predictors,
                      BitSink& sink) {
  EncodeQuantizedBlock(y, tables, tables.dcLuma, tables.acLuma, predictors[0], sink);
  EncodeQuantizedBlock(cb, tables, tables.dcChroma, tables.acChroma, predictors[1], sink);
  EncodeQuantizedBlock(cr, tables, tables.dcChroma, tables.acChroma, predictors[2], sink);
}

// Symbols from `count` on get an empty code, so the 12-entry DC arrays are not read past their
// end. A code of 16 bits with category 15 makes 31 bits, within the 32 that Put accepts.
void BuildSymbolCodes(const HuffmanCode* codes, int32_t count, SymbolCodes& symbols) {
  for (int32_t symbol = 0; symbol < 256; ++symbol) {
    const uint32_t category = static_cast<uint32_t>(symbol) & 15;
    const HuffmanCode code = symbol < count ? codes[symbol] : HuffmanCode{0, 0};
    symbols.shiftedCode[symbol] = static_cast<uint32_t>(code.code) << category;
    symbols.totalLength[symbol] = static_cast<uint8_t>(code.length + category);
  }
}

}  // namespace

// categoryOfValue is indexed with negative values, so it has to point at the entry for 0 inside
// its table.
void BuildScanCodeTables(const JpegEncoderState& state, ScanCodeTables& tables) {
  for (int32_t v = -2048; v <= 2047; ++v) {
    const uint32_t category = state.categoryOfValue[v];
    tables.category[v + 2048] = static_cast<uint8_t>(category);
    // Negative values are sent as v - 1 cut to the category's bits: -5 has category 3 and becomes
    // -6 & 7 = 2, while 5 stays 5.
    tables.amplitude[v + 2048] =
        static_cast<uint16_t>(static_cast<uint32_t>(v + (v >> 31)) & ((uint32_t{1} << category) - 1));
  }
  BuildSymbolCodes(state.dcLumaCodes, 12, tables.dcLuma);
  BuildSymbolCodes(state.acLumaCodes, 256, tables.acLuma);
  BuildSymbolCodes(state.dcChromaCodes, 12, tables.dcChroma);
  BuildSymbolCodes(state.acChromaCodes, 256, tables.acChroma);
}

// bitPosition is the next free bit of bitBuffer, 7 when it is empty. At 4, the top 3 bits are
// pending: they are shifted down by 5 and leave 61 free.
ScanCursor StartScan(const JpegEncoderState& state, const ScanCodeTables& tables,
                     uint8_t* output, int32_t position, int32_t capacity) {
  const int32_t pendingCount = 7 - state.bitPosition;
  return ScanCursor{output,
                    position,
                    capacity,
                    static_cast<uint64_t>(state.bitBuffer >> (state.bitPosition + 1)),
                    64 - pendingCount,
                    {0, 0, 0},
                    &tables};
}

// On false the position stands before the MCU that did not fit, but the pending bits and
// predictors already include it, so coding cannot resume from this cursor.
bool EncodeQuantizedMcus(const QuantizedBlock* y, const QuantizedBlock* cb,
                         const QuantizedBlock* cr, int32_t count, ScanCursor& cursor) {
  const ScanCodeTables& tables = *cursor.tables;
  BitSink sink{cursor.output, cursor.position, cursor.pendingBits, cursor.freeBits};
  int16_t predictors[3] = {cursor.predictors[0], cursor.predictors[1], cursor.predictors[2]};
  bool fits = true;
  for (int32_t k = 0; k < count; ++k) {
    if (cursor.capacity - sink.position >= kMaxMcuBytes + kPendingBytes) {
      EncodeMcu(tables, y[k], cb[k], cr[k], predictors, sink);
      continue;
    }
    // Near the end the MCU goes to a staging buffer first.
    uint8_t staging[kMaxMcuBytes + kPendingBytes];
    const int32_t position = sink.position;
    // Only the destination changes; the pending bits carry on, so the staged bytes are exactly
    // those that belong at `position`.
    sink.output = staging;
    sink.position = 0;
    EncodeMcu(tables, y[k], cb[k], cr[k], predictors, sink);
    const int32_t written = sink.position;
    sink.output = cursor.output;
    sink.position = position;
    // Filling the output exactly to its capacity still counts as fitting.
    if (written > cursor.capacity - position) {
      fits = false;
      break;
    }
    std::memcpy(cursor.output + position, staging, static_cast<std::size_t>(written));
    sink.position = position + written;
  }
  cursor.position = sink.position;
  cursor.pendingBits = sink.pending;
  cursor.freeBits = sink.freeBits;
  for (int c = 0; c < 3; ++c) cursor.predictors[c] = predictors[c];
  return fits;
}

// On false neither the state nor the cursor has changed.
bool FinishScan(JpegEncoderState& state, ScanCursor& cursor) {
  uint8_t tail[kPendingBytes];
  BitSink sink{tail, 0, cursor.pendingBits, cursor.freeBits};
  int32_t pendingCount = 64 - cursor.freeBits;
  // At most 63 bits are pending, so 7 whole bytes, or 14 when all are stuffed, fit the tail. From
  // 19 bits two bytes go out and 3 bits remain.
  for (; pendingCount >= 8; pendingCount -= 8) {
    sink.position = PutStuffedByte(sink.output, sink.position,
                                   static_cast<uint8_t>(cursor.pendingBits >> (pendingCount - 8)));
  }
  if (sink.position > cursor.capacity - cursor.position) return false;
  std::memcpy(cursor.output + cursor.position, tail, static_cast<std::size_t>(sink.position));
  cursor.position += sink.position;
  const uint32_t low = static_cast<uint32_t>(cursor.pendingBits) & ((1u << pendingCount) - 1);
  // The reverse of StartScan: 3 remaining bits move to the top of the byte and bitPosition becomes
  // 4; with none left the byte is 0 and the position 7.
  state.bitBuffer = static_cast<uint8_t>(low << (8 - pendingCount));
  state.bitPosition = static_cast<int8_t>(7 - pendingCount);
  cursor.freeBits = 64;
  cursor.pendingBits = 0;
  return true;
}

}  // namespace jpegzoom
