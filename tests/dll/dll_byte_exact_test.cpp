// SPDX-License-Identifier: BSD-3-Clause
// The library through its Windows DLL (under wine when cross-built), beside
// stand-in FFmpeg DLLs and beside the real ones: the exports resolve by name
// and ordinal, and ZoomYUY2 gives, byte for byte, what the native build gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "dll_test_support.h"
#include "reference_cases.h"
#include "zoom_api.h"

namespace jpegzoom::dll_test {
namespace {

// Checks the DLL's export table and version record, then runs its YUY2 zoom exports on small
// frames. Expected results are fixed bytes, the output of another export for the same pixels, or
// the streams and frames stored in a reference file. The zoom writes its result back into the
// caller's frame as well as producing a JPEG, so tests that zoom the same pixels twice copy the
// frame first, and several compare the frame along with the stream.
TEST(DllExports, OrdinalsAndNamesResolveToTheImportedFunctions) {
  const HMODULE module = GetModuleHandleA("7318JPEGZoom.dll");
  ASSERT_NE(module, nullptr);
  // The imported column holds the addresses this program was linked to. They equal
  // GetProcAddress's answer only if they are the DLL's own function addresses and not those of
  // local import thunks.
  const struct {
    WORD ordinal;
    const char* name;
    FARPROC imported;
  } exports[] = {
      {1, "ZoomJPEG", reinterpret_cast<FARPROC>(&ZoomJPEG)},
      {2, "ZoomYUY2", reinterpret_cast<FARPROC>(&ZoomYUY2)},
      {3, "GetMaxJPEGSize", reinterpret_cast<FARPROC>(&GetMaxJPEGSize)},
      {4, "ZoomJPEGEx", reinterpret_cast<FARPROC>(&ZoomJPEGEx)},
      {5, "ZoomYUY2Ex", reinterpret_cast<FARPROC>(&ZoomYUY2Ex)},
      {6, "ZoomJPEGRegion", reinterpret_cast<FARPROC>(&ZoomJPEGRegion)},
      {7, "ZoomYUY2Region", reinterpret_cast<FARPROC>(&ZoomYUY2Region)},
      {8, "GetZoomLibraryInfo", reinterpret_cast<FARPROC>(&GetZoomLibraryInfo)},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    const FARPROC byName = GetProcAddress(module, e.name);
    EXPECT_NE(byName, nullptr);
    // MAKEINTRESOURCEA passes the ordinal in place of a name pointer. Comparing the two lookups
    // ties each number to its name, which matters to programs that import by ordinal: after a
    // renumbering they would call another function.
    EXPECT_EQ(byName, GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal)));
    EXPECT_EQ(byName, e.imported);
  }
}

// The version the library reports is the one its version record carries.
TEST(DllVersion, LibraryInfoMatchesTheVersionRecord) {
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(GetModuleHandleA("7318JPEGZoom.dll"), path, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  ASSERT_GT(size, 0u);
  std::string record(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, record.data()));
  // VerQueryValueA points this into record, so record must outlive its use.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  const ZoomLibraryInfo* info = GetZoomLibraryInfo();
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), static_cast<DWORD>(info->versionMajor));
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), static_cast<DWORD>(info->versionMinor));
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), static_cast<DWORD>(info->versionPatch));
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), static_cast<DWORD>(info->versionBuild));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
}

// The region export through the DLL: the corner window gives ZoomYUY2's bytes.
TEST(DllZoomYuy2Region, CornerWindowGivesZoomYuy2Bytes) {
  Bytes frame(2 * 64 * 16);
  // A repeatable pattern that wraps at 256: byte 36 is 255 and byte 37 is 6. As 7 is odd, all 256
  // values occur before it repeats.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + 3);
  Bytes plainFrame = frame;
  const Bytes plain = ZoomYuy2(plainFrame, 23, 64, 16);
  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(64, 16)));
  // Value-initialised, so request fields not assigned below are zero.
  ZoomRequest request{};
  request.size = sizeof request;
  request.yuy2Data = frame.data();
  request.yuy2Size = static_cast<int64_t>(frame.size());
  request.width = 64;
  request.height = 16;
  request.cropWidth = 23;
  request.outJpeg = out.data();
  request.outCapacity = static_cast<int32_t>(out.size());
  ZoomResult result{};
  result.size = sizeof result;
  ASSERT_EQ(ZoomYUY2Region(&request, &result), ZOOM_STATUS_OK);
  // The buffer has the maximum size; it is cut to the reported length so that the comparison
  // covers the stream alone and its length too.
  out.resize(static_cast<std::size_t>(result.jpegLength));
  EXPECT_TRUE(SameBytes(out, plain));
  EXPECT_TRUE(SameBytes(frame, plainFrame));
}

// An 8x8 frame takes 128 bytes, and with 0x80 throughout both luma and chroma sit at mid-range.
// The exact length and the last bytes before the end marker FF D9 pin the output. A crop width of
// 0 must leave the frame as it was.
TEST(DllZoomYuy2, FlatGreyBlockGivesTheShortestStream) {
  Bytes frame(128, 0x80);
  const Bytes stream = ZoomYuy2(frame, 0, 8, 8);
  ASSERT_EQ(stream.size(), 627u);
  EXPECT_EQ(frame, Bytes(128, 0x80));
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 2), (Bytes{0xFF, 0xD8}));
  EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes{0x28, 0x03, 0xFF, 0xD9}));
}

// In the 4x2 example the window is enlarged twofold and fractions are dropped. Luma 11 and 20 give
// 15 between them, and 11 above 50 gives 30. The last column of the top row is 25, from 20 and 30,
// so the pixel just right of the window takes part. In the 6x3 example only the last row, from
// byte 2 * 12 = 24, has values that fall to 99.
TEST(DllZoomYuy2, WorkedExamplesZoomTheCallersFrame) {
  Bytes uniformZoomed(6 * 3 * 2, 100);
  const Bytes row2 = {100, 100, 99, 100, 100, 100, 100, 100, 99, 99, 100, 99};
  std::copy(row2.begin(), row2.end(), uniformZoomed.begin() + 24);
  const struct {
    const char* name;
    int32_t width, height, cropWidth;
    Bytes input, zoomed;
  } examples[] = {
      {"half window of a 4x2 frame", 4, 2, 2,
       {11, 100, 20, 200, 30, 110, 41, 210, 50, 120, 60, 220, 70, 131, 80, 230},
       {11, 100, 15, 200, 20, 102, 25, 202, 30, 110, 35, 210, 40, 112, 45, 212}},
      {"uniform 6x3 frame truncates below its value", 6, 3, 2, Bytes(6 * 3 * 2, 100),
       uniformZoomed},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.name);
    Bytes frame = e.input;
    const Bytes stream = ZoomYuy2(frame, e.cropWidth, e.width, e.height);
    EXPECT_EQ(frame, e.zoomed);
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ(Bytes(stream.end() - 2, stream.end()), (Bytes{0xFF, 0xD9}));
  }
}

TEST(DllZoomYuy2Ex, WritesTheSameStreamOrNothingPastItsCapacity) {
  const Bytes frame = RandomFrame(64, 16, 21);
  Bytes plain = frame;
  const Bytes expected = ZoomYuy2(plain, 23, 64, 16);
  const auto bound = static_cast<int32_t>(GetMaxJPEGSize(64, 16));

  Bytes copy = frame;
  Bytes out(static_cast<std::size_t>(bound));
  const int32_t length = ZoomYUY2Ex(copy.data(), 23, 16, out.data(), bound, 64, 16);
  // A negative length becomes an empty stream, which fails the comparison below, instead of a huge
  // unsigned size.
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  EXPECT_TRUE(SameBytes(out, expected));

  // Room for the headers but not the scan.
  constexpr int32_t kShort = 700;
  copy = frame;
  // The buffer really has bound bytes although the call is told 700, so a write past the stated
  // capacity lands in the 0xA5 filler and shows up. The first 700 bytes are not checked, as a
  // failed call may have written there.
  Bytes guarded(static_cast<std::size_t>(bound), 0xA5);
  EXPECT_EQ(ZoomYUY2Ex(copy.data(), 23, 16, guarded.data(), kShort, 64, 16), 0);
  EXPECT_EQ(Bytes(guarded.begin() + kShort, guarded.end()), Bytes(guarded.size() - kShort, 0xA5));
}

TEST(DllReference, ZoomYuy2MatchesTheNativeBuild) {
  ReferenceFile reference;
  ASSERT_TRUE(LoadReferenceFile(reference));
  // Cases and stored results are paired by position, so both must keep the same order. Stream and
  // frame are compared separately: a stream that differs while the frame matches points to the
  // encoding, not the zoom.
  for (std::size_t i = 0; i < ReferenceCases().size(); ++i) {
    const ReferenceCase& c = ReferenceCases()[i];
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " crop " +
                 std::to_string(c.cropWidth) + " seed " + std::to_string(c.seed));
    const ZoomOutcome actual = RunReferenceCase(c);
    EXPECT_TRUE(SameBytes(actual.stream, reference.yuy2[i].stream)) << "stream";
    EXPECT_TRUE(SameBytes(actual.frame, reference.yuy2[i].frame)) << "zoomed frame";
  }
}

}  // namespace
}  // namespace jpegzoom::dll_test
