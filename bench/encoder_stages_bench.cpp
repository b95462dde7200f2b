// SPDX-License-Identifier: BSD-3-Clause
// The encoder's stages, straightforward path against the fast path, on the
// frames ZoomYUY2 encodes: a natural picture after a 2x zoom, and pure noise
// (the entropy coder's worst case).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "jpegenc/encoder_kernels.h"
#include "jpegenc/forward_dct.h"
#include "jpegenc/quantized_scan_coder.h"
#include "jpegenc/segment_writers.h"
#include "jpegenc/stream_bound.h"
#include "jpegenc/stream_frame.h"
#include "jpegenc/yuy2_jpeg_encoder.h"
#include "kernels/kernel_table.h"
#include "peer_pipeline.h"
#include "reference/block_coder.h"
#include "reference/encoder_state_tables.h"
#include "reference/jpeg_encoder.h"
#include "reference/plane_preparation.h"
#include "reference/split_yuy2_to_planar422.h"
#include "reference/zoom_yuy2_in_place.h"
#include "support/cpu_features.h"

extern "C" {
#include <jpeglib.h>
}

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// Gradients, hard edges, a fine texture and mild noise, zoomed 2x like the
// frames of the ZoomYUY2 target; or uniform noise.
Bytes MakeFrame(int32_t width, int32_t height, bool noise) {
  // The fixed seed makes each call with the same arguments return the same frame, so the
  // reference, fast and peer benchmarks work on identical input.
  std::mt19937 random(42);
  Bytes frame(2 * static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &frame[2 * (static_cast<size_t>(y) * width + x)];
      if (noise) {
        p[0] = static_cast<uint8_t>(random());
        p[1] = static_cast<uint8_t>(random());
        continue;
      }
      // The gradient runs from 40 to 228. An edge block adds 50, the texture 12 and the noise up
      // to 3, so the sum can reach 293 and has to be clamped before it is stored in a byte.
      int32_t luma = 40 + (150 * x) / width + (40 * y) / height;
      if (((x / 97) + (y / 61)) % 3 == 0) luma += 50;                   // blocks with edges
      if ((x / 4 + y / 4) % 2 == 0 && y > height / 2) luma += 12;       // texture
      luma += static_cast<int32_t>(random() % 7) - 3;                   // sensor noise
      // In YUY2 the second byte of an even pixel is U and that of an odd pixel is V. U rises from
      // 110 to 149 down the frame and V falls from 140 to 111 across it. With one step of noise
      // both stay within 109..150, so chroma needs no clamp.
      const int32_t chroma = (x % 2 == 0) ? 110 + (40 * y) / height : 140 - (30 * x) / width;
      p[0] = static_cast<uint8_t>(luma < 0 ? 0 : luma > 255 ? 255 : luma);
      p[1] = static_cast<uint8_t>(chroma + static_cast<int32_t>(random() % 3) - 1);
    }
  }
  // Noise skips the zoom, so its bytes stay independent of their neighbours.
  if (!noise) ZoomYuy2InPlace(frame.data(), width, height, ZoomWindow{0, 0, width / 2, 0});
  return frame;
}

struct Planes {
  Bytes y, u, v;
};

Planes Split(const Bytes& frame, int32_t width, int32_t height) {
  const size_t pixels = static_cast<size_t>(width) * height;
  // 4:2:2 chroma has half the columns but all the rows: 640 x 480 gives 307200 luma bytes and
  // 153600 for each of U and V.
  Planes planes{Bytes(pixels), Bytes(pixels / 2), Bytes(pixels / 2)};
  SplitYuy2ToPlanar422(frame.data(), width, height, planes.y.data(), planes.u.data(),
                       planes.v.data());
  return planes;
}

// Block-ordered samples of all three components, as both paths feed the transform.
struct BlockSamples {
  // Block b of a component is the 64 consecutive bytes from 64 * b, and `blocks` counts the blocks
  // of one component, not of all three.
  Bytes y, cb, cr;
  int32_t blocks;
};

BlockSamples OrderInBlocks(const Planes& planes, int32_t width, int32_t height) {
  const size_t pixels = static_cast<size_t>(width) * height;
  // Width and height must be multiples of 8 for this count to cover the plane: 1920 x 1080 gives
  // 32400 blocks. Luma is copied because the reordering below works in place, and chroma gets
  // full-size buffers for the widened rows.
  BlockSamples samples{planes.y, Bytes(pixels), Bytes(pixels), width * height / 64};
  // Widening brings chroma from width / 2 to width columns, so all three components have the same
  // number of blocks and can share one block loop.
  WidenChromaPlane(samples.cb.data(), planes.u.data(), width, height, width);
  WidenChromaPlane(samples.cr.data(), planes.v.data(), width, height, width);
  for (Bytes* plane : {&samples.y, &samples.cb, &samples.cr}) {
    OrderPlaneInBlocks(plane->data(), width, height, width);
  }
  return samples;
}

// The same samples in the order the fast kernels take within a block.
BlockSamples InKernelOrder(BlockSamples samples) {
  for (Bytes* plane : {&samples.y, &samples.cb, &samples.cr}) {
    // The permutation reads from a copy, since writing into the plane it reads from would
    // overwrite samples not yet moved. In the source, k counts row by row, so k / 8 is the row and
    // k % 8 the column.
    const Bytes natural = *plane;
    for (size_t b = 0; b < natural.size() / 64; ++b) {
      for (int k = 0; k < 64; ++k) (*plane)[64 * b + BlockSampleIndex(k / 8, k % 8)] = natural[64 * b + k];
    }
  }
  return samples;
}

void SetCounters(benchmark::State& state, int32_t width, int32_t height, int64_t outputBytes) {
  // The rate flag multiplies by the iteration count and divides by the elapsed time: a 1920 x 1080
  // frame is 2.0736 MP, so 10 ms per frame reads as about 207 MP/s. Stages that produce no stream
  // pass 0 for the bytes.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(width) * height / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(outputBytes);
}

// These read the arguments by position, so they depend on each registration function passing
// width, height and noise first. A fourth argument, where there is one, is read by the benchmark
// itself and means either the block form or the kernel level.
int32_t Width(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }
int32_t Height(const benchmark::State& state) { return static_cast<int32_t>(state.range(1)); }
bool Noise(const benchmark::State& state) { return state.range(2) != 0; }

// All callers share one static state, and each call runs BeginStream on it again, so a reference
// kept from an earlier call sees the restarted state. The headers go to a scratch buffer, not to
// the caller's output.
JpegEncoderState& Tables() {
  static JpegEncoderState state;
  static Bytes headers(kStreamHeaderBytes);
  BeginStream(state, headers.data(), 8, 8);
  return state;
}

void BM_Reference_SplitWidenOrder(benchmark::State& state) {
  const Bytes frame = MakeFrame(Width(state), Height(state), Noise(state));
  for (auto _ : state) {
    // Split and OrderInBlocks return new vectors, so the time includes allocating and filling
    // whole-frame buffers in each iteration.
    const BlockSamples samples = OrderInBlocks(Split(frame, Width(state), Height(state)),
                                               Width(state), Height(state));
    benchmark::DoNotOptimize(samples.cr.data());
  }
  SetCounters(state, Width(state), Height(state), 0);
}

void BM_Fast_GatherBands(benchmark::State& state) {
  const int32_t width = Width(state);
  const Bytes frame = MakeFrame(width, Height(state), Noise(state));
  const EncoderKernels kernels = SelectEncoderKernels(DetectSimdLevel());
  const int32_t columns = width / 8;
  // The buffers hold a single band, 64 bytes per block column (15360 per component at width 1920),
  // and are reused for every band, unlike the whole-frame buffers of the reference.
  Bytes y(64 * static_cast<size_t>(columns)), cb(y.size()), cr(y.size());
  for (auto _ : state) {
    for (int32_t band = 0; band < Height(state) / 8; ++band) {
      const uint8_t* rows[8];
      // A row is 2 * width bytes, so at width 640 the first row of band 1 starts at byte 10240.
      for (int r = 0; r < 8; ++r) rows[r] = frame.data() + (8 * band + r) * 2 * static_cast<size_t>(width);
      kernels.gatherBand(rows, width, columns, y.data(), cb.data(), cr.data());
      // The next band overwrites the same buffers, so the compiler has to be told that these
      // writes count.
      benchmark::ClobberMemory();
    }
  }
  SetCounters(state, width, Height(state), 0);
}

void BM_Reference_DctQuantize(benchmark::State& state) {
  const JpegEncoderState& tables = Tables();
  const BlockSamples samples = OrderInBlocks(Split(MakeFrame(Width(state), Height(state), Noise(state)),
                                                   Width(state), Height(state)),
                                             Width(state), Height(state));
  CoefficientBlock coefficients;
  for (auto _ : state) {
    for (const Bytes* plane : {&samples.y, &samples.cb, &samples.cr}) {
      const float* divisors = plane == &samples.y ? tables.lumaDivisors : tables.chromaDivisors;
      for (int32_t b = 0; b < samples.blocks; ++b) {
        SampleBlock block;
        // JPEG transforms 8-bit samples shifted to be centred on zero: 0..255 becomes -128..127.
        for (int k = 0; k < 64; ++k) block[k] = static_cast<float>((*plane)[64 * b + k] - 128);
        // The transform replaces the samples in `block` with their coefficients, which
        // QuantizeBlock then reads, so the block is refilled from the plane each time.
        ForwardDctFloat(block);
        QuantizeBlock(block, divisors, coefficients);
        benchmark::DoNotOptimize(coefficients);
      }
    }
  }
  SetCounters(state, Width(state), Height(state), 0);
}

void BM_Fast_DctQuantize(benchmark::State& state) {
  const JpegEncoderState& tables = Tables();
  const BlockSamples samples = InKernelOrder(OrderInBlocks(
      Split(MakeFrame(Width(state), Height(state), Noise(state)), Width(state), Height(state)),
      Width(state), Height(state)));
  const EncoderKernels kernels = SelectEncoderKernels(DetectSimdLevel());
  // The level's kernels of the form asked for: its own, or the values ones
  // of a level that has both.
  const BlockForm form = state.range(3) != 0 ? BlockForm::kWithEntries : BlockForm::kValues;
  // At a level whose own form is kWithEntries, asking for entries runs dctQuantize, and asking for
  // values runs dctQuantizeValues if it exists. If it is null, or if entries are asked of a
  // kValues level, the benchmark is skipped.
  const bool values = form == BlockForm::kValues && kernels.dctQuantizeValues != nullptr;
  if (form != kernels.blockForm && !values) {
    // SkipWithError only marks the run and does not leave the function, so the return is needed to
    // keep the timed loop from starting.
    state.SkipWithError("no transform kernel of that form at this level");
    return;
  }
  const DctQuantizeBlocksFn lumaKernel = values ? kernels.dctQuantizeValues : kernels.dctQuantize;
  const DctQuantizeBlocksFn chromaKernel = values ? kernels.dctQuantizeWidenedValues : kernels.dctQuantizeWidened;
  // One band at a time, as the encoder calls it, the widened chroma through
  // its own kernel.
  const int32_t columns = Width(state) / 8;
  std::vector<QuantizedBlock> blocks(static_cast<size_t>(columns));
  for (auto _ : state) {
    for (const Bytes* plane : {&samples.y, &samples.cb, &samples.cr}) {
      const bool luma = plane == &samples.y;
      const float* divisors = luma ? tables.lumaDivisors : tables.chromaDivisors;
      const DctQuantizeBlocksFn kernel = luma ? lumaKernel : chromaKernel;
      // The frame is made of whole bands, so the block count is a multiple of `columns` and the
      // last call stays inside the plane: 32400 blocks at 240 columns are 135 calls per component.
      for (int32_t b = 0; b < samples.blocks; b += columns) {
        kernel(plane->data() + 64 * static_cast<size_t>(b), columns, divisors, blocks.data());
        benchmark::ClobberMemory();
      }
    }
  }
  SetCounters(state, Width(state), Height(state), 0);
}

// Quantised coefficients of the whole frame, zigzag and fast form.
struct ZigzagBlock {
  CoefficientBlock values;
};
// Index 0 is Y, 1 is Cb and 2 is Cr. The three arrays carry the same coefficients in different
// layouts, with `blocks` entries per component.
struct Coefficients {
  std::vector<ZigzagBlock> zigzag[3];
  std::vector<QuantizedBlock> fast[3];         // BlockForm::kValues
  std::vector<QuantizedBlock> withEntries[3];  // BlockForm::kWithEntries
  int32_t blocks;
};

Coefficients Quantize(const BlockSamples& samples) {
  const JpegEncoderState& tables = Tables();
  Coefficients out;
  out.blocks = samples.blocks;
  const Bytes* planes[3] = {&samples.y, &samples.cb, &samples.cr};
  for (int c = 0; c < 3; ++c) {
    const float* divisors = c == 0 ? tables.lumaDivisors : tables.chromaDivisors;
    out.zigzag[c].resize(static_cast<size_t>(samples.blocks));
    out.fast[c].resize(static_cast<size_t>(samples.blocks));
    // The portable kernel is used whatever the CPU, and the other two layouts are derived from its
    // result, so both entropy coders get the same coefficients. It takes samples in kernel order,
    // so callers must apply InKernelOrder first.
    DctQuantizeBlocksPortable(planes[c]->data(), samples.blocks, divisors, out.fast[c].data());
    for (int32_t b = 0; b < samples.blocks; ++b) {
      for (int i = 0; i < 64; ++i) {
        // Position i of the zigzag order is fetched from its natural place: in JPEG's order, i = 2
        // is the first coefficient of the second row, natural index 8.
        out.zigzag[c][b].values[i] = out.fast[c][b].natural[naturalOfZigzag.index[i]];
      }
    }
    out.withEntries[c].resize(static_cast<size_t>(samples.blocks));
    for (int32_t b = 0; b < samples.blocks; ++b) {
      ToQuantizedBlock(out.zigzag[c][b].values, BlockForm::kWithEntries, out.withEntries[c][b]);
    }
  }
  return out;
}

Coefficients FrameCoefficients(const benchmark::State& state) {
  return Quantize(InKernelOrder(OrderInBlocks(
      Split(MakeFrame(Width(state), Height(state), Noise(state)), Width(state), Height(state)),
      Width(state), Height(state))));
}

void BM_Reference_EntropyCode(benchmark::State& state) {
  const Coefficients coefficients = FrameCoefficients(state);
  Bytes output(static_cast<size_t>(MaxStreamBytes(Width(state), Height(state))));
  int32_t position = 0;
  for (auto _ : state) {
    // Restarting the state is part of the timed work here and in BM_Fast_EntropyCode, so both
    // carry that cost.
    JpegEncoderState& tables = Tables();
    // Coding starts behind the space reserved for the headers, which this loop does not fill, so
    // the reported bytes include the header length.
    position = kStreamHeaderBytes;
    // JPEG codes each DC value as a difference from the previous block of its component, and a
    // scan starts from zero. Declaring the predictors inside the loop makes each iteration code
    // the same scan.
    int16_t predictors[3] = {0, 0, 0};
    for (int32_t b = 0; b < coefficients.blocks; ++b) {
      // One block of each component in turn is the interleaving of a scan with 1 x 1 sampling.
      for (int c = 0; c < 3; ++c) {
        position = EncodeCoefficientBlock(
            tables, coefficients.zigzag[c][b].values, c == 0 ? tables.dcLumaCodes : tables.dcChromaCodes,
            c == 0 ? tables.acLumaCodes : tables.acChromaCodes, predictors[c], output.data(),
            position);
      }
    }
    benchmark::DoNotOptimize(output.data());
  }
  SetCounters(state, Width(state), Height(state), position);
}

// The Huffman symbols a frame's scan codes: per block its DC symbol, one per
// nonzero AC coefficient, a ZRL per 16 zeros before one and the EOB unless
// the last coefficient is nonzero.
int64_t CountSymbols(const Coefficients& coefficients) {
  int64_t symbols = 0;
  for (const std::vector<ZigzagBlock>& component : coefficients.zigzag) {
    for (const ZigzagBlock& block : component) {
      int32_t run = 0;
      symbols += 1;
      for (int i = 1; i < 64; ++i) {
        if (block.values[i] == 0) {
          ++run;
          continue;
        }
        // A run of 35 zeros before a nonzero coefficient gives 1 + 35 / 16 = 3 symbols: two ZRLs
        // and the coefficient with the remaining run of 3.
        symbols += 1 + run / 16;
        run = 0;
      }
      // Trailing zeros cost a single EOB however many there are, so a block without nonzero AC
      // coefficients counts 2 symbols, its DC and the EOB.
      if (run > 0) symbols += 1;
    }
  }
  return symbols;
}

// Symbols per frame and the time per symbol beside the frame counters.
void SetSymbolCounters(benchmark::State& state, int64_t symbols) {
  state.counters["symbols"] = static_cast<double>(symbols);
  // Inverting the rate gives time per symbol: 10 ms for a frame of 1,000,000 symbols reads as 10
  // ns.
  state.counters["time/symbol"] = benchmark::Counter(
      static_cast<double>(symbols),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Fast_EntropyCode(benchmark::State& state) {
  const Coefficients coefficients = FrameCoefficients(state);
  ScanCodeTables codeTables;
  // The code tables are derived once, outside the timed loop.
  BuildScanCodeTables(Tables(), codeTables);
  Bytes output(static_cast<size_t>(MaxStreamBytes(Width(state), Height(state))));
  int32_t position = 0;
  const BlockForm form = state.range(3) != 0 ? BlockForm::kWithEntries : BlockForm::kValues;
  // The layout picked here must agree with the `form` given to StartScan, as the cursor is set up
  // for one of the two.
  const std::vector<QuantizedBlock>* blocks =
      form == BlockForm::kWithEntries ? coefficients.withEntries : coefficients.fast;
  const PutStuffedFn putStuffed = SelectEncoderKernels(DetectSimdLevel()).putStuffed;
  for (auto _ : state) {
    JpegEncoderState& tables = Tables();
    ScanCursor cursor = StartScan(tables, codeTables, form, putStuffed, output.data(),
                                  kStreamHeaderBytes, static_cast<int32_t>(output.size()));
    EncodeQuantizedMcus(blocks[0].data(), blocks[1].data(), blocks[2].data(), coefficients.blocks, cursor);
    FinishScan(tables, cursor);
    // The position is read after FinishScan so that it covers whatever finishing the scan writes.
    position = cursor.position;
    benchmark::DoNotOptimize(output.data());
  }
  SetCounters(state, Width(state), Height(state), position);
  SetSymbolCounters(state, CountSymbols(coefficients));
}

void BM_Reference_WholeEncode(benchmark::State& state) {
  const Bytes frame = MakeFrame(Width(state), Height(state), Noise(state));
  Bytes output(static_cast<size_t>(MaxStreamBytes(Width(state), Height(state))));
  int32_t length = 0;
  for (auto _ : state) {
    // The split is timed because the fast encoder takes the packed frame directly, so both
    // measurements start from YUY2.
    const Planes planes = Split(frame, Width(state), Height(state));
    EncodePlanar422ToJpeg(planes.y.data(), planes.u.data(), planes.v.data(), Width(state),
                          Height(state), output.data(), static_cast<int32_t>(output.size()),
                          length);
    benchmark::DoNotOptimize(output.data());
  }
  SetCounters(state, Width(state), Height(state), length);
}

void BM_Fast_WholeEncode(benchmark::State& state) {
  const Bytes frame = MakeFrame(Width(state), Height(state), Noise(state));
  Bytes output(static_cast<size_t>(MaxStreamBytes(Width(state), Height(state))));
  int32_t length = 0;
  // The fourth argument is an index into kKernelTables. SizesAndLevels registers only indices
  // whose level this CPU runs.
  const SimdLevel level = kKernelTables[state.range(3)].level;
  for (auto _ : state) {
    length = EncodeYuy2ToJpeg(frame.data(), Width(state), Height(state), output.data(),
                              static_cast<int32_t>(output.size()), level)
                 .value;
    benchmark::DoNotOptimize(output.data());
  }
  SetCounters(state, Width(state), Height(state), length);
}

// The peer's encoder alone on the same frame, with the chroma widened as
// ours is.
void BM_Peer_LibjpegFloatEncode(benchmark::State& state) {
  const int32_t width = Width(state);
  const int32_t height = Height(state);
  const Bytes frame = MakeFrame(width, height, Noise(state));
  bench::Planes444 planes;
  if (!planes.Allocate(width, height)) {
    state.SkipWithError("no memory for the planes");
    return;
  }
  for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
    // Two pixels share four bytes, Y U Y V. For p = 5 the pair starts at byte 8: luma is byte 10,
    // U byte 9 and V byte 11, and pixel 4 gets the same chroma. This unpacking happens before the
    // timed loop, so the peer's figure covers encoding alone.
    const size_t pair = 4 * (p / 2);
    planes.plane[0][p] = frame[2 * p];
    planes.plane[1][p] = frame[pair + 1];
    planes.plane[2][p] = frame[pair + 3];
  }
  Bytes output(static_cast<size_t>(MaxStreamBytes(width, height)));
  int32_t length = 0;
  for (auto _ : state) {
    // A failed encode returns 0, which would show up as 0 in the bytes counter.
    length = bench::PeerEncode444(planes, width, height, output.data(),
                                  static_cast<int32_t>(output.size()));
    benchmark::DoNotOptimize(output.data());
  }
  // Planes444 has no destructor, so its buffers have to be released by hand.
  planes.Release();
  SetCounters(state, width, height, length);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"w", "h", "noise"})->Unit(benchmark::kMillisecond);
  for (int noise : {0, 1}) {
    // All these sizes are multiples of 8 in both directions, which the block and band counts above
    // rely on.
    for (const auto& size : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
      bench->Args({size.first, size.second, noise});
    }
  }
}

// With the blocks in either form (BlockForm: 0 values, 1 with entries).
void SizesAndForms(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"w", "h", "noise", "entries"})->Unit(benchmark::kMillisecond);
  for (int entries : {0, 1}) {
    for (int noise : {0, 1}) {
      for (const auto& size : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        bench->Args({size.first, size.second, noise, entries});
      }
    }
  }
}

void SizesAndLevels(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"w", "h", "noise", "level"})->Unit(benchmark::kMillisecond);
  // The index of each level of the kernel table that this CPU runs.
  for (int level = 0; level < static_cast<int>(std::size(kKernelTables)); ++level) {
    // A level the CPU lacks must not be registered, since its kernels could execute instructions
    // the CPU does not have.
    if (!RunsOn(kKernelTables[level].level, DetectSimdLevel())) continue;
    for (int noise : {0, 1}) {
      for (const auto& size : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        bench->Args({size.first, size.second, noise, level});
      }
    }
  }
}

// Apply calls its function while the benchmarks are being registered, during static
// initialisation, so SizesAndLevels detects the CPU before main starts.
BENCHMARK(BM_Reference_SplitWidenOrder)->Apply(Sizes);
BENCHMARK(BM_Fast_GatherBands)->Apply(Sizes);
BENCHMARK(BM_Reference_DctQuantize)->Apply(Sizes);
BENCHMARK(BM_Fast_DctQuantize)->Apply(SizesAndForms);
BENCHMARK(BM_Reference_EntropyCode)->Apply(Sizes);
BENCHMARK(BM_Fast_EntropyCode)->Apply(SizesAndForms);
BENCHMARK(BM_Reference_WholeEncode)->Apply(Sizes);
BENCHMARK(BM_Fast_WholeEncode)->Apply(SizesAndLevels);
BENCHMARK(BM_Peer_LibjpegFloatEncode)->Apply(Sizes);

}  // namespace
}  // namespace jpegzoom

BENCHMARK_MAIN();
