// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/segment_writers.h"

#include <cstring>

#include "jpegenc/jpeg_tables.h"

namespace jpegzoom {
namespace {

// Writes the JPEG header segments into the caller's buffer. Each writer takes a position and
// returns the one behind its last byte, so calls chain without shared state. Nothing here knows
// the buffer's size, so the caller must provide the room beforehand. The table ids in the frame
// and scan segments must agree with those given to the table writers.
int32_t PutBytes(uint8_t* output, int32_t position, const uint8_t* bytes, int32_t count) {
  std::memcpy(output + position, bytes, static_cast<std::size_t>(count));
  return position + count;
}

// JPEG stores words high byte first: 640 (0x0280) becomes 0x02, 0x80. Bits above the low 16 are
// dropped.
int32_t PutWord(uint8_t* output, int32_t position, int32_t value) {
  output[position] = static_cast<uint8_t>((value >> 8) & 0xFF);
  output[position + 1] = static_cast<uint8_t>(value & 0xFF);
  return position + 2;
}

// The length 0x43 is 67: two length bytes, the id byte and 64 table entries. As in every segment
// here, the marker itself is not counted.
int32_t WriteDqt(uint8_t* output, int32_t position, uint8_t tableId, const uint8_t* quant) {
  const uint8_t head[] = {0xFF, 0xDB, 0x00, 0x43, tableId};
  position = PutBytes(output, position, head, sizeof(head));
  return PutBytes(output, position, quant, 64);
}

// The array reference lets the compiler deduce the number of values, so length and copy cannot
// disagree; 12 values give a length of 31.
template <std::size_t ValueCount>
int32_t WriteDht(uint8_t* output, int32_t position, uint8_t classAndId, const uint8_t* bits,
                 const uint8_t (&values)[ValueCount]) {
  const int32_t length = 2 + 1 + 16 + static_cast<int32_t>(ValueCount);
  const uint8_t marker[] = {0xFF, 0xC4};
  position = PutBytes(output, position, marker, sizeof(marker));
  position = PutWord(output, position, length);
  output[position++] = classAndId;
  // Entry 0 of bits is skipped: the segment holds the code counts for lengths 1 to 16.
  position = PutBytes(output, position, bits + 1, 16);
  return PutBytes(output, position, values, static_cast<int32_t>(ValueCount));
}

}  // namespace

int32_t WriteApp0Jfif(uint8_t* output, int32_t position) {
  static const uint8_t segment[18] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                      0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
  return PutBytes(output, position, segment, sizeof(segment));
}

int32_t WriteDqtSegments(const uint8_t* lumaQuant, const uint8_t* chromaQuant, uint8_t* output,
                         int32_t position) {
  position = WriteDqt(output, position, 0x00, lumaQuant);
  return WriteDqt(output, position, 0x01, chromaQuant);
}

// Height goes before width, as the standard demands. The 0x11 sampling bytes declare all
// components at full resolution, which matches the one block per component that EncodeScan puts in
// an MCU.
int32_t WriteSof0Segment(uint8_t* output, int32_t position, int32_t width, int32_t height) {
  const uint8_t head[] = {0xFF, 0xC0, 0x00, 0x11, 0x08};
  position = PutBytes(output, position, head, sizeof(head));
  position = PutWord(output, position, height);
  position = PutWord(output, position, width);
  static const uint8_t components[10] = {0x03, 0x01, 0x11, 0x00, 0x02,
                                         0x11, 0x01, 0x03, 0x11, 0x01};
  return PutBytes(output, position, components, sizeof(components));
}

// The high half of each id byte is the class (0 for DC, 1 for AC), the low half the table number.
int32_t WriteDhtSegments(uint8_t* output, int32_t position) {
  position = WriteDht(output, position, 0x00, dcLumaBits, dcLumaValues);
  position = WriteDht(output, position, 0x01, dcChromaBits, dcChromaValues);
  position = WriteDht(output, position, 0x10, acLumaBits, acLumaValues);
  return WriteDht(output, position, 0x11, acChromaBits, acChromaValues);
}

// Y selects DC and AC table 0, Cb and Cr table 1 of both; changing an id in WriteDhtSegments means
// changing it here too.
int32_t WriteSosSegment(uint8_t* output, int32_t position) {
  static const uint8_t segment[14] = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
                                      0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
  return PutBytes(output, position, segment, sizeof(segment));
}

}  // namespace jpegzoom
