// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/fixed_quant_tables.h"

#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/jpeg_tables.h"

namespace jpegzoom {
namespace {

// Evaluates the quantisation tables and their divisors as one constant. Scaling comes first
// because BuildDivisors reads the scaled tables.
constexpr FixedQuantTables MakeFixedQuantTables() {
  FixedQuantTables tables{};
  ScaleQuantTable(standardLumaQuant, qualityScale, tables.lumaQuant);
  ScaleQuantTable(standardChromaQuant, qualityScale, tables.chromaQuant);
  BuildDivisors(tables.lumaQuant, tables.lumaDivisors);
  BuildDivisors(tables.chromaQuant, tables.chromaDivisors);
  return tables;
}

}  // namespace

// The extern declaration in the header gives this constexpr object external linkage; without it
// the name would be local here.
constexpr FixedQuantTables kFixedQuantTables = MakeFixedQuantTables();

}  // namespace jpegzoom
