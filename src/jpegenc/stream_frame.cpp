#include "jpegenc/stream_frame.h"

#include "jpegenc/bit_writer.h"
#include "jpegenc/segment_writers.h"

namespace jpegzoom {

int32_t BeginStream(JpegEncoderState& state, uint8_t* output, int32_t width, int32_t height) {
  ResetEncoderState(state);
  BuildQuantAndCategoryTables(state);
  output[0] = 0xFF;
  output[1] = 0xD8;
  int32_t position = 2;
  position = WriteApp0Jfif(output, position);
  position = WriteDqtSegments(state, output, position);
  position = WriteSof0Segment(output, position, width, height);
  position = WriteDhtSegments(output, position);
  position = WriteSosSegment(output, position);
  BuildAllHuffmanCodes(state);
  return position;
}

int32_t EndStream(JpegEncoderState& state, uint8_t* output, int32_t position) {
  position = FlushBits(state, output, position);
  output[position] = 0xFF;
  output[position + 1] = 0xD9;
  return position + 2;
}

}  // namespace jpegzoom
