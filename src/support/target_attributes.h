// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_TARGET_ATTRIBUTES_H
#define JPEGZOOM_SUPPORT_TARGET_ATTRIBUTES_H

// The one way kernels are built for an instruction set: each function of a
// kernel carries JPEGZOOM_TARGET("isa"), so no source file needs a compiler
// flag of its own, the library runs on every CPU of its architecture, and
// DetectSimdLevel() picks the kernels at run time. MSVC compiles intrinsics
// of every level without a flag, and NEON is part of every AArch64 target.
// A build with JPEGZOOM_NO_SIMD has the portable kernels only.
#if !defined(JPEGZOOM_NO_SIMD)
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define JPEGZOOM_X86 1
#elif defined(__aarch64__) || defined(_M_ARM64)
#define JPEGZOOM_ARM64 1
#endif
#endif

#if (defined(__GNUC__) || defined(__clang__)) && defined(JPEGZOOM_X86)
#define JPEGZOOM_TARGET(isa) __attribute__((target(isa)))
#else
#define JPEGZOOM_TARGET(isa)
#endif

// For the small steps of a kernel's loop, which compilers otherwise keep out
// of line when they take or return several vectors.
#if defined(__GNUC__) || defined(__clang__)
#define JPEGZOOM_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define JPEGZOOM_ALWAYS_INLINE inline
#endif

// For a kernel's rare path, kept out of its loop so that the common path
// holds nothing for it.
#if defined(__GNUC__) || defined(__clang__)
#define JPEGZOOM_COLD __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define JPEGZOOM_COLD __declspec(noinline)
#else
#define JPEGZOOM_COLD
#endif

// The same for a lambda, placed after its parameter list and target.
#if defined(__GNUC__) || defined(__clang__)
#define JPEGZOOM_INLINE_LAMBDA __attribute__((always_inline))
#else
#define JPEGZOOM_INLINE_LAMBDA
#endif

#endif
