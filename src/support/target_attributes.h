#ifndef JPEGZOOM_SUPPORT_TARGET_ATTRIBUTES_H
#define JPEGZOOM_SUPPORT_TARGET_ATTRIBUTES_H

// Kernels for instruction sets beyond the build's baseline are compiled per
// function, so the library runs on every x86-64 CPU and picks them at run time.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define JPEGZOOM_X86 1
#endif

#if defined(__GNUC__) || defined(__clang__)
#define JPEGZOOM_TARGET(isa) __attribute__((target(isa)))
#else
#define JPEGZOOM_TARGET(isa)
#endif

#endif
