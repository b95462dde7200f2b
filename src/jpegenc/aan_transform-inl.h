// SPDX-License-Identifier: BSD-3-Clause
// The eight-point AAN transform, written once for every vector width. Each
// kernel file includes this after defining JPEGZOOM_KERNEL_TARGET, the target
// of its instruction set, and its vector operations; the internal linkage
// keeps the copies of different files apart.
#ifndef JPEGZOOM_JPEGENC_FAST_AAN_TRANSFORM_INL_H
#define JPEGZOOM_JPEGENC_FAST_AAN_TRANSFORM_INL_H

#include <cstdint>

#include "jpegenc/whole_number_products.h"
#include "support/target_attributes.h"

namespace jpegzoom {
namespace {

// What the lines entering the transform are known to hold. kWhole: level-
// shifted samples, whole numbers of at most 8 bits, as in the row pass: every
// t and w is then a whole number well below 2^24, so the single-precision sums
// t12 + t13 and w10 - w12 are exact and equal to the double sums the grouping
// asks for, and z1, z5 and z3, double products of such whole numbers, come out
// of two single-precision products and a sum (whole_number_products.h).
// kWholePairs: such samples in equal pairs (d1 = d0, d3 = d2, d5 = d4,
// d7 = d6), as in rows of widened chroma: t1, t6, t3 and t4 then repeat t0,
// t7, t2 and t5 bit for bit, t11 and t12 repeat t10 and t13, and d4 is +0.
enum class AanInput { kAny, kWhole, kWholePairs };

// TimesSplitConstant on every lane.
template <class Ops>
JPEGZOOM_KERNEL_TARGET inline typename Ops::Vector TimesSplit(typename Ops::Vector n, SplitConstant c) {
  return Ops::Add(Ops::Times(n, c.high), Ops::Times(n, c.low));
}

// Each lane of v rounded to single precision and widened again: Widen(Narrow(v)),
// or Ops::RoundToSingle where an Ops has it, which stays in its wide registers.
template <class Ops>
JPEGZOOM_KERNEL_TARGET inline typename Ops::Wide RoundedToSingle(typename Ops::Wide v) {
  if constexpr (requires { Ops::RoundToSingle(v); }) {
    return Ops::RoundToSingle(v);
  } else {
    return Ops::Widen(Ops::Narrow(v));
  }
}

// The sums and differences of the first two stages across d[0..7], with the
// repeats of kWholePairs lines (t1, t6, t3, t4, t11, t12) not formed again.
template <bool kPairs, class T, class AddFn, class SubFn>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void AanFirstStages(const T* d, AddFn add, SubFn sub, T& t4, T& t5,
                                                                  T& t6, T& t7, T& t10, T& t11, T& t12, T& t13) {
  const T t0 = add(d[0], d[7]);
  t7 = sub(d[0], d[7]);
  const T t1 = kPairs ? t0 : add(d[1], d[6]);
  t6 = kPairs ? t7 : sub(d[1], d[6]);
  const T t2 = add(d[2], d[5]);
  t5 = sub(d[2], d[5]);
  const T t3 = kPairs ? t2 : add(d[3], d[4]);
  t4 = kPairs ? t5 : sub(d[3], d[4]);
  t10 = add(t0, t3);
  t13 = sub(t0, t3);
  t11 = kPairs ? t10 : add(t1, t2);
  t12 = kPairs ? t13 : sub(t1, t2);
}

// The last stage of the odd outputs, d[1], d[3], d[5] and d[7].
template <class Ops>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void AanOddOutputs(typename Ops::Vector t7, typename Ops::Vector z2,
                                                                 typename Ops::Vector z3, typename Ops::Vector z4,
                                                                 typename Ops::Vector* d) {
  const typename Ops::Vector z11 = Ops::Add(t7, z3);
  const typename Ops::Vector z13 = Ops::Sub(t7, z3);
  d[5] = Ops::Add(z13, z2);
  d[3] = Ops::Sub(z13, z2);
  d[1] = Ops::Add(z11, z4);
  d[7] = Ops::Sub(z11, z4);
}

// The transform across d[0..7], one line per lane, with the grouping of
// ForwardDctFloat. Ops supplies, for its Vector of floats and its Wide of the
// same lanes in double: Add and Sub in single precision, Times (a float
// constant), Zero, Widen (exact), WideAdd, WideSub and WideTimes (a constant)
// in double, and Narrow, which rounds to single once. Forced inline: GCC kept
// the column pass of the two-register kernels out of line, storing and
// reloading all eight lines around the call.
template <class Ops, AanInput kInput>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void AanTransform8(typename Ops::Vector* d) {
  constexpr bool kWholeInputs = kInput != AanInput::kAny;
  constexpr bool kPairs = kInput == AanInput::kWholePairs;
  using V = typename Ops::Vector;
  using W = typename Ops::Wide;
  V t4, t5, t6, t7, t10, t11, t12, t13;
  AanFirstStages<kPairs>(d, Ops::Add, Ops::Sub, t4, t5, t6, t7, t10, t11, t12, t13);
  d[0] = Ops::Add(t10, t11);
  d[4] = kPairs ? Ops::Zero() : Ops::Sub(t10, t11);
  V z1;
  if constexpr (kWholeInputs) {
    z1 = TimesSplit<Ops>(Ops::Add(t12, t13), kSplitCos4);
  } else {
    z1 = Ops::Narrow(Ops::WideTimes(Ops::WideAdd(Ops::Widen(t12), Ops::Widen(t13)), 0.707106781));
  }
  d[2] = Ops::Add(t13, z1);
  d[6] = Ops::Sub(t13, z1);

  const V w10 = Ops::Add(t4, t5);
  const V w11 = Ops::Add(t5, t6);
  const V w12 = Ops::Add(t6, t7);
  const W wideW10 = Ops::Widen(w10);
  const W wideW12 = Ops::Widen(w12);
  // z5 only enters double steps, so it is rounded to single but kept wide.
  W wideZ5;
  if constexpr (kWholeInputs) {
    wideZ5 = Ops::Widen(TimesSplit<Ops>(Ops::Sub(w10, w12), kSplitCos6));
  } else {
    wideZ5 = RoundedToSingle<Ops>(Ops::WideTimes(Ops::WideSub(wideW10, wideW12), 0.382683433));
  }
  const V z2 = Ops::Narrow(Ops::WideAdd(Ops::WideTimes(wideW10, 0.541196100), wideZ5));
  const V z4 = Ops::Narrow(Ops::WideAdd(Ops::WideTimes(wideW12, 1.306562965), wideZ5));
  V z3;
  if constexpr (kWholeInputs) {
    z3 = TimesSplit<Ops>(w11, kSplitCos4);
  } else {
    z3 = Ops::Narrow(Ops::WideTimes(Ops::Widen(w11), 0.707106781));
  }
  AanOddOutputs<Ops>(t7, z2, z3, z4, d);
}

// The row pass on whole numbers, kWhole or kWholePairs, with samples not yet
// level-shifted, its sums and differences in integer lanes: they are exact
// there as in single precision, and only the products' operands and the
// outputs are converted. Where the floating-point adders bound a kernel, this
// takes about twenty of their operations off each line group. The level
// shift only changes the sum into d[0], by 8 x 128, taken off in integers.
// Ops supplies, beside the operations of AanTransform8, Whole (integer lanes),
// WholeAdd, WholeSub, Constant (a whole number on every lane), FromWhole and
// WideFromWhole (both exact).
template <class Ops, AanInput kInput>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void AanTransformUnshiftedRows(const typename Ops::Whole* s,
                                                                             typename Ops::Vector* d) {
  static_assert(kInput != AanInput::kAny);
  constexpr bool kPairs = kInput == AanInput::kWholePairs;
  using I = typename Ops::Whole;
  using V = typename Ops::Vector;
  using W = typename Ops::Wide;
  I t4, t5, t6, t7, t10, t11, t12, t13;
  AanFirstStages<kPairs>(s, Ops::WholeAdd, Ops::WholeSub, t4, t5, t6, t7, t10, t11, t12, t13);
  d[0] = Ops::FromWhole(Ops::WholeSub(Ops::WholeAdd(t10, t11), Ops::Constant(8 * 128)));
  d[4] = kPairs ? Ops::Zero() : Ops::FromWhole(Ops::WholeSub(t10, t11));
  const V z1 = TimesSplit<Ops>(Ops::FromWhole(Ops::WholeAdd(t12, t13)), kSplitCos4);
  const V floatT13 = Ops::FromWhole(t13);
  d[2] = Ops::Add(floatT13, z1);
  d[6] = Ops::Sub(floatT13, z1);

  const I w10 = Ops::WholeAdd(t4, t5);
  const I w11 = Ops::WholeAdd(t5, t6);
  const I w12 = Ops::WholeAdd(t6, t7);
  const W wideZ5 = Ops::Widen(TimesSplit<Ops>(Ops::FromWhole(Ops::WholeSub(w10, w12)), kSplitCos6));
  const V z2 = Ops::Narrow(Ops::WideAdd(Ops::WideTimes(Ops::WideFromWhole(w10), 0.541196100), wideZ5));
  const V z4 = Ops::Narrow(Ops::WideAdd(Ops::WideTimes(Ops::WideFromWhole(w12), 1.306562965), wideZ5));
  const V z3 = TimesSplit<Ops>(Ops::FromWhole(w11), kSplitCos4);
  AanOddOutputs<Ops>(Ops::FromWhole(t7), z2, z3, z4, d);
}

}  // namespace
}  // namespace jpegzoom

#endif
