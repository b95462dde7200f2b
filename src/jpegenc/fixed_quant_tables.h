// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FIXED_QUANT_TABLES_H
#define JPEGZOOM_JPEGENC_FIXED_QUANT_TABLES_H

#include <cstdint>

namespace jpegzoom {

// The quantisation tables of every stream (zigzag order) and their divisors
// (natural order), as BuildQuantAndCategoryTables puts them into a state.
struct FixedQuantTables {
  uint8_t lumaQuant[64];
  uint8_t chromaQuant[64];
  float lumaDivisors[64];
  float chromaDivisors[64];
};

// Built at compile time.
extern const FixedQuantTables kFixedQuantTables;

}  // namespace jpegzoom

#endif
