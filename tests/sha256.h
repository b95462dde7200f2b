// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_SHA256_H
#define JPEGZOOM_TESTS_SHA256_H

#include <cstdint>
#include <string>
#include <vector>

namespace jpegzoom::testing {

// The SHA-256 digest (FIPS 180-4) of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

}  // namespace jpegzoom::testing

#endif
