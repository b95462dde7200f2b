// SPDX-License-Identifier: BSD-3-Clause
// The vertical blend of the integer zoom's vector kernels, one register of
// 16-bit lanes a step: every sum is below 2^16. Included in an anonymous
// namespace by each kernel's file, after it defines JPEGZOOM_KERNEL_TARGET
// and a type Words with, for its instruction set:
//   Vector, kLanes                     the register and its 16-bit lanes
//   Vector Load(p), Splat(value), Add(a, b), MulLow(a, b)
//   ShiftRight(v, ShiftCount(n))       each lane shifted right by n bits
//   void StorePixels(out, y, u, v)     kLanes output pixels from their luma and
//                                      chroma, each pair's chroma summed and halved

template <VerticalMix kMix>
JPEGZOOM_KERNEL_TARGET void BlendRowsMixed(const DyadicRows& rows, const uint16_t* a,
                                           const uint16_t* b, DyadicVerticalWeights w,
                                           uint8_t* out) {
  using Vector = Words::Vector;
  const int32_t n = rows.columns->width;
  const Vector wy = Words::Splat(w.wy);
  const Vector fy = Words::Splat(w.fy);
  const auto shift = Words::ShiftCount(MixShift(kMix, w));
  const auto blend = [&](int32_t at) JPEGZOOM_KERNEL_TARGET {
    const Vector upper = Words::Load(a + at);
    if constexpr (kMix == VerticalMix::kUpperOnly) {
      return Words::ShiftRight(upper, shift);
    } else if constexpr (kMix == VerticalMix::kEqual) {
      return Words::ShiftRight(Words::Add(upper, Words::Load(b + at)), shift);
    } else {
      return Words::ShiftRight(
          Words::Add(Words::MulLow(upper, wy), Words::MulLow(Words::Load(b + at), fy)), shift);
    }
  };
  const int32_t end = n / Words::kLanes * Words::kLanes;
  for (int32_t j = 0; j < end; j += Words::kLanes) {
    Words::StorePixels(out + 2 * j, blend(j), blend(n + j), blend(2 * n + j));
  }
  BlendColumnsVertically(rows, a, b, w, end, out);
}

JPEGZOOM_KERNEL_TARGET void BlendRowsVerticallyVector(const DyadicRows& rows,
                                                      const uint16_t* upper,
                                                      const uint16_t* lower,
                                                      DyadicVerticalWeights w, uint8_t* out) {
  WithMix(w, [&](auto mix) { BlendRowsMixed<decltype(mix)::value>(rows, upper, lower, w, out); });
}
