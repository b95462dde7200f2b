// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_STATUS_H
#define JPEGZOOM_SUPPORT_STATUS_H

namespace jpegzoom {

// How an internal step ended. Each way it can fail has a name of its own, so
// that no caller reads out-of-memory from a length of zero; the exports turn
// it into their return values and ZOOM_STATUS_ codes.
enum class Status {
  kOk,
  // Working memory could not be obtained; the step's output is left alone.
  kNoMemory,
  // The stream would reach the output's capacity; nothing was written at or
  // past it.
  kDoesNotFit,
};

// A step's value with how it ended: `value` holds only with kOk.
template <typename T>
struct Result {
  Status status;
  T value;

  bool ok() const { return status == Status::kOk; }
};

}  // namespace jpegzoom

#endif
