#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The end-to-end tests (every export, the decoding of every layout and bad
# input, every argument check, every failing allocation, every region status
# and a JPEG region decoded only where the window reads) under valgrind's
# memcheck: any error or leak fails the run.
# Uses the release build that scripts/test.sh made. The concurrency test is
# left to the sanitizer jobs: valgrind runs threads one at a time.
set -euo pipefail
cd "$(dirname "$0")/../.."
filter='ZoomYUY2*:ZoomJPEG.*:ZoomJpeg.*:Sizes/ZoomYUY2Decodes.*:Inputs/*:Pictures/*:Layouts/DecodeLayoutTest.*:Exports/RejectedArguments.*:CropWidthOutsideTheFrame.*:AllocationFailure.*:GetMaxJPEGSize.*:ZoomRegionStatus.*:ZoomRegion.JpegWindowsMatchTheZoomOfTheDecodedFrame'
valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
  --error-exitcode=1 --quiet \
  build/tests/jpegzoom_tests --gtest_filter="$filter" --gtest_brief=1
