// SPDX-License-Identifier: BSD-3-Clause
// The decoder reports every damaged input on stderr; at thousands of inputs a
// second that costs more than the decoding.
#include <cstddef>

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}
