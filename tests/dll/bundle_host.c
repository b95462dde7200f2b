// SPDX-License-Identifier: BSD-3-Clause
/* A host program as a Windows user would write one against the bundle: it
 * zooms the top-left window of a JPEG to the full frame and writes the result.
 * The same source built natively gives the bytes the bundle must give. */
#include <stdio.h>
#include <stdlib.h>

#include "zoom_api.h"

static unsigned char* ReadAll(const char* path, long* size) {
  FILE* in = fopen(path, "rb");
  unsigned char* bytes = NULL;
  if (in != NULL && fseek(in, 0, SEEK_END) == 0 && (*size = ftell(in)) > 0 &&
      fseek(in, 0, SEEK_SET) == 0 && (bytes = malloc((size_t)*size)) != NULL &&
      fread(bytes, 1, (size_t)*size, in) != (size_t)*size) {
    free(bytes);
    bytes = NULL;
  }
  if (in != NULL) fclose(in);
  return bytes;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: %s IN.jpg WIDTH HEIGHT CROP_WIDTH OUT.jpg\n", argv[0]);
    return 2;
  }
  const int32_t width = atoi(argv[2]), height = atoi(argv[3]), cropWidth = atoi(argv[4]);
  long size = 0;
  unsigned char* jpeg = ReadAll(argv[1], &size);
  unsigned char* out = malloc((size_t)GetMaxJPEGSize(width, height));
  if (jpeg == NULL || out == NULL) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  const int32_t length = ZoomJPEG(jpeg, cropWidth, height, (int32_t)size, out, width, height);
  FILE* file = fopen(argv[5], "wb");
  const int ok = file != NULL && fwrite(out, 1, (size_t)length, file) == (size_t)length;
  if (file == NULL || fclose(file) != 0 || !ok) {
    perror(argv[5]);
    return 1;
  }
  printf("%s: %ld bytes in, %ld bytes out\n", argv[5], size, (long)length);
  free(jpeg);
  free(out);
  return 0;
}
