// SPDX-License-Identifier: BSD-3-Clause
// The run-time level: what JPEGZOOM_SIMD may ask for and what it gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/cpu_features.h"

namespace jpegzoom {
namespace {

struct LimitCase {
  SimdLevel cpu;
  const char* request;
  SimdLevel expected;
};

// Lower levels are granted, higher ones give what the CPU has, and names of
// another architecture or of no level change nothing.
constexpr LimitCase kLimitCases[] = {
    {SimdLevel::kAvx512, nullptr, SimdLevel::kAvx512},
    {SimdLevel::kAvx512, "avx2", SimdLevel::kAvx2},
    {SimdLevel::kAvx512, "sse2", SimdLevel::kSse2},
    {SimdLevel::kAvx512, "portable", SimdLevel::kPortable},
    {SimdLevel::kAvx2, "avx512", SimdLevel::kAvx2},
    {SimdLevel::kSse2, "avx2", SimdLevel::kSse2},
    {SimdLevel::kAvx2, "neon", SimdLevel::kAvx2},
    {SimdLevel::kAvx2, "AVX2", SimdLevel::kAvx2},
    {SimdLevel::kAvx2, "", SimdLevel::kAvx2},
    {SimdLevel::kNeon, "neon", SimdLevel::kNeon},
    {SimdLevel::kNeon, "portable", SimdLevel::kPortable},
    {SimdLevel::kNeon, "avx2", SimdLevel::kNeon},
    {SimdLevel::kPortable, "sse2", SimdLevel::kPortable},
    {SimdLevel::kPortable, "neon", SimdLevel::kPortable},
};

TEST(SimdLevel, RequestNeverRaisesTheLevel) {
  for (const LimitCase& c : kLimitCases) {
    EXPECT_EQ(LimitSimdLevel(c.cpu, c.request), c.expected)
        << SimdLevelName(c.cpu) << " asked for " << (c.request ? c.request : "(unset)");
  }
}

TEST(SimdLevel, NamesReadBackAsTheirLevel) {
  for (SimdLevel level : {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2,
                          SimdLevel::kAvx512, SimdLevel::kNeon}) {
    EXPECT_EQ(LimitSimdLevel(level, SimdLevelName(level)), level) << SimdLevelName(level);
  }
}

// The variable is read on every call, so a process can change it.
TEST(SimdLevel, DetectFollowsTheEnvironment) {
  const char* saved = std::getenv("JPEGZOOM_SIMD");
  const std::string restore = saved ? saved : "";
  ASSERT_EQ(setenv("JPEGZOOM_SIMD", "portable", 1), 0);
  EXPECT_EQ(DetectSimdLevel(), SimdLevel::kPortable);
  ASSERT_EQ(unsetenv("JPEGZOOM_SIMD"), 0);
  EXPECT_EQ(DetectSimdLevel(), CpuSimdLevel());
  if (saved) setenv("JPEGZOOM_SIMD", restore.c_str(), 1);
}

// What the build and the CPU give: vector kernels wherever the architecture
// has them, unless the build leaves them out.
TEST(SimdLevel, CpuLevelMatchesTheBuild) {
  const SimdLevel cpu = CpuSimdLevel();
#if defined(JPEGZOOM_NO_SIMD)
  EXPECT_EQ(cpu, SimdLevel::kPortable);
#elif defined(__aarch64__) || defined(_M_ARM64)
  EXPECT_EQ(cpu, SimdLevel::kNeon);
#elif defined(__x86_64__) || defined(_M_X64)
  EXPECT_TRUE(cpu == SimdLevel::kSse2 || cpu == SimdLevel::kAvx2 || cpu == SimdLevel::kAvx512);
#endif
}

// Runs on an emulated CPU say which level that CPU must give, so that a
// missing or wrong feature check cannot pass them off as a higher level.
TEST(SimdLevel, CpuLevelIsTheExpectedOne) {
  const char* expected = std::getenv("JPEGZOOM_EXPECTED_CPU_LEVEL");
  if (expected == nullptr) GTEST_SKIP() << "JPEGZOOM_EXPECTED_CPU_LEVEL is not set";
  EXPECT_STREQ(SimdLevelName(CpuSimdLevel()), expected);
}

}  // namespace
}  // namespace jpegzoom
