// jpegzoom: the library's two exports on files, for trying it out and for
// batch use. Built on the public header alone.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "input_file.h"
#include "jpeg_stream.h"
#include "options.h"
#include "output_file.h"
#include "progress_line.h"
#include "tool_error.h"
#include "zoom_api.h"

namespace jpegzoom::cli {
namespace {

std::string SizeText(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string FrameName(size_t index, size_t count) {
  return count == 1 ? std::string("it") : "frame " + std::to_string(index + 1);
}

// The output capacity the library guarantees to suffice for every picture.
int32_t OutputCapacityFor(FrameSize size) {
  const int64_t bound = GetMaxJPEGSize(size.width, size.height);
  if (bound <= 0 || bound > INT32_MAX) {
    throw ToolError{kExitSizeRejected, SizeText(size) + ": frame size not supported by the library"};
  }
  return static_cast<int32_t>(bound);
}

// The zoomed frames go to OUTPUT and, for YUY2 input, optionally to --yuy2-out;
// both appear only once every frame succeeded.
class Job {
 public:
  Job(const Options& options, FrameSize size, int64_t frameCount)
      : size_(size),
        capacity_(OutputCapacityFor(size)),
        cropWidth_(ResolveCropWidth(options, size.width)),
        cropHeight_(static_cast<int32_t>(static_cast<int64_t>(cropWidth_) * size.height /
                                         size.width)),
        jpeg_(capacity_),
        output_(options.output),
        progress_(frameCount, frameCount > 1 && !options.quiet && isatty(STDERR_FILENO)) {
    if (!options.yuy2Output.empty()) yuy2Output_ = std::make_unique<OutputFile>(options.yuy2Output);
  }

  void AddJpegFrame(const uint8_t* bytes, size_t length) {
    WriteStream(ZoomJPEGEx(bytes, cropWidth_, cropHeight_, static_cast<int32_t>(length),
                           jpeg_.data(), capacity_, size_.width, size_.height));
  }

  void AddYuy2Frame(uint8_t* frame, size_t frameBytes) {
    WriteStream(ZoomYUY2Ex(frame, cropWidth_, cropHeight_, jpeg_.data(), capacity_, size_.width,
                           size_.height));
    if (yuy2Output_) yuy2Output_->Write(frame, frameBytes);
  }

  void Finish() {
    progress_.Finish();
    output_.Commit();
    if (yuy2Output_) yuy2Output_->Commit();
  }

 private:
  void WriteStream(int32_t length) {
    if (length <= 0) {
      throw ToolError{kExitLibraryFailed,
                      "the library wrote no stream for frame " + std::to_string(done_ + 1)};
    }
    output_.Write(jpeg_.data(), static_cast<size_t>(length));
    progress_.Update(++done_);
  }

  FrameSize size_;
  int32_t capacity_;
  int32_t cropWidth_;
  int32_t cropHeight_;
  std::vector<uint8_t> jpeg_;
  OutputFile output_;
  std::unique_ptr<OutputFile> yuy2Output_;
  ProgressLine progress_;
  int64_t done_ = 0;
};

void RefuseUndecodable(const Options& options, const std::vector<JpegFrame>& frames) {
  if (options.allowUndecodable) return;
  const std::string advice =
      ": the library would return a black picture (--allow-undecodable accepts that)";
  if (frames.empty()) {
    throw ToolError{kExitBadInput, options.input + ": not a JPEG (no start-of-image marker)" +
                                       (options.size ? advice : "; raw YUY2 needs --size WxH")};
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].hasFrameHeader) {
      throw ToolError{kExitBadInput, options.input + ": not a JPEG (" + FrameName(i, frames.size()) +
                                         " has no frame header)" + advice};
    }
  }
}

// --size, or else the frame header of the first frame, which every other frame
// must then match.
FrameSize JpegStreamSize(const Options& options, const std::vector<JpegFrame>& frames) {
  if (options.size) return *options.size;
  const JpegFrame* first = nullptr;
  for (const JpegFrame& frame : frames) {
    if (frame.hasFrameHeader) {
      first = &frame;
      break;
    }
  }
  if (first == nullptr || first->width == 0 || first->height == 0) {
    throw ToolError{kExitBadInput, options.input + ": no frame size in the JPEG; give --size WxH"};
  }
  const FrameSize size{first->width, first->height};
  for (size_t i = 0; i < frames.size(); ++i) {
    const JpegFrame& frame = frames[i];
    if (frame.hasFrameHeader && (frame.width != size.width || frame.height != size.height)) {
      throw ToolError{kExitBadInput, options.input + ": frame " + std::to_string(i + 1) + " is " +
                                         SizeText({frame.width, frame.height}) + ", frame 1 is " +
                                         SizeText(size) + "; give --size WxH to zoom them all"};
    }
  }
  return size;
}

void RunJpeg(const Options& options, InputFile& input) {
  const std::vector<uint8_t> data = input.ReadAll();
  std::vector<JpegFrame> frames = SplitJpegStream(data);
  RefuseUndecodable(options, frames);
  if (frames.empty()) frames.push_back({0, data.size(), false, 0, 0});
  const FrameSize size = JpegStreamSize(options, frames);
  for (const JpegFrame& frame : frames) {
    if (frame.length > INT32_MAX) {
      throw ToolError{kExitBadInput, options.input + ": a JPEG frame of 2 GiB or more"};
    }
  }
  Job job(options, size, static_cast<int64_t>(frames.size()));
  for (const JpegFrame& frame : frames) job.AddJpegFrame(data.data() + frame.offset, frame.length);
  job.Finish();
}

void RunYuy2(const Options& options, InputFile& input) {
  if (!options.size) throw ToolError{kExitUsage, "raw YUY2 input needs --size WxH"};
  const FrameSize size = *options.size;
  OutputCapacityFor(size);  // a size the library rejects is named before the file's length
  const uint64_t frameBytes = 2ull * static_cast<uint64_t>(size.width) * size.height;
  if (input.size() == 0 || input.size() % frameBytes != 0) {
    throw ToolError{kExitBadInput, input.path() + ": " + std::to_string(input.size()) +
                                       " bytes is not a whole number of " + SizeText(size) +
                                       " YUY2 frames (" + std::to_string(frameBytes) +
                                       " bytes each)"};
  }
  const int64_t frameCount = static_cast<int64_t>(input.size() / frameBytes);
  Job job(options, size, frameCount);
  std::vector<uint8_t> frame(frameBytes);
  for (int64_t i = 0; i < frameCount; ++i) {
    input.ReadExactly(frame.data(), frame.size());
    job.AddYuy2Frame(frame.data(), frame.size());
  }
  job.Finish();
}

int Run(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.action == Action::kHelp) {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  if (options.action == Action::kVersion) {
    std::printf("jpegzoom %s\n", JPEGZOOM_VERSION);
    return kExitOk;
  }
  InputFile input(options.input);
  InputFormat format = options.format;
  if (format == InputFormat::kAuto) {
    format = input.StartsWithSoi() || !options.size ? InputFormat::kJpeg : InputFormat::kYuy2;
  }
  if (format == InputFormat::kJpeg) {
    if (!options.yuy2Output.empty()) {
      throw ToolError{kExitUsage, "--yuy2-out needs YUY2 input (" + options.input + " is JPEG)"};
    }
    RunJpeg(options, input);
  } else {
    RunYuy2(options, input);
  }
  return kExitOk;
}

}  // namespace
}  // namespace jpegzoom::cli

int main(int argc, char** argv) {
  using namespace jpegzoom::cli;
  try {
    return Run(argc, argv);
  } catch (const ToolError& error) {
    std::fprintf(stderr, "jpegzoom: %s\n", error.message.c_str());
    return error.code;
  } catch (const std::bad_alloc&) {
    std::fputs("jpegzoom: out of memory\n", stderr);
    return kExitLibraryFailed;
  }
}
