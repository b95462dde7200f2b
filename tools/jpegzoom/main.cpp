// SPDX-License-Identifier: BSD-3-Clause
// jpegzoom: the library on files and streams, for trying it out, for batch
// use and for pipelines. Built on the public header alone.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ffmpeg_host.h"
#include "file_identity.h"
#include "frame_log.h"
#include "frame_pattern.h"
#include "frame_pattern_files.h"
#include "frame_sink.h"
#include "input_files.h"
#include "input_sequence.h"
#include "jpeg_frame_reader.h"
#include "library_call.h"
#include "options.h"
#include "progress_line.h"
#include "tool_error.h"
#include "zoom_api.h"

namespace jpegzoom::cli {
namespace {

// Turns a command line into one zoom run per input. Run parses the options, pairs inputs with
// outputs and refuses overlapping files before it handles the targets in turn. RunOne picks the
// format, and RunJpeg or RunYuy2 then reads frames and feeds them to a Job, which owns the stream
// buffer, sinks, progress line and log. A Job publishes its outputs in Finish, so a throw before
// that call skips publishing. Failures travel as ToolError up to main, which prints them and
// returns their exit code.
constexpr int32_t kMaxSide = 65535;

std::string SizeText(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// What takes a picture of odd width: a frame one column narrower shows all
// the rest of a JPEG; raw YUY2 cannot have one, so its --size is wrong.
std::string EvenWidthHint(FrameSize size, InputFormat format) {
  if (format == InputFormat::kYuy2) return " (YUY2 comes in pixel pairs: check --size)";
  if (size.width == 1) return "";
  return "; --size " + SizeText({size.width - 1, size.height}) + " zooms all but its last column";
}

// The output capacity the library guarantees to suffice for every picture,
// or for frames whose bound lies past the library's 32-bit lengths, the most
// it takes: their streams mostly fit all the same. A size the library cannot
// serve is refused with the reason.
int32_t OutputCapacityFor(FrameSize size, InputFormat format) {
  auto refuse = [size](const std::string& why) {
    throw ToolError{kExitSizeRejected, "frame size " + SizeText(size) + ": " + why};
  };
  if (size.width < 1 || size.width > kMaxSide) refuse("width must be 1 to 65535: " + std::to_string(size.width));
  if (size.height < 1 || size.height > kMaxSide) refuse("height must be 1 to 65535: " + std::to_string(size.height));
  if (size.width % 2 != 0) refuse("width must be even: " + std::to_string(size.width) + EvenWidthHint(size, format));
  const int64_t bound = GetMaxJPEGSize(size.width, size.height);
  if (bound <= 0) refuse("too large for the library's 32-bit sizes");
  return static_cast<int32_t>(std::min<int64_t>(bound, INT32_MAX));
}

// One INPUT, its files, and where its frames go.
struct Target {
  std::string input;
  std::string output;
  InputFiles files;
};

// Zooms one input's frames into OUTPUT and, for YUY2 input, optionally
// --yuy2-out. Frames reach a pipe or device as soon as they are made; file
// outputs appear, all together, only once every frame succeeded.
class Job {
 public:
  Job(const Options& options, const Target& target, FrameSize size, InputFormat format,
      const InputSequence& input, std::optional<int64_t> frameCount)
      : size_(size),
        capacity_(OutputCapacityFor(size, format)),
        // Left unset: only the pages a stream is written to are ever touched.
        jpeg_(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_))),
        call_(input.name(), size.width, size.height, ResolveWindow(options, size),
              options.inputRange == InputRange::kLimited ? ZOOM_RANGE_LIMITED : ZOOM_RANGE_FULL, options.maxScans,
              std::span<uint8_t>(jpeg_.get(), static_cast<size_t>(capacity_))),
        input_(input),
        output_(OpenFrameSink(target.output, "OUTPUT", target.files.paths)),
        progress_(options.verbosity != Verbosity::kQuiet && isatty(STDERR_FILENO), input.size(),
                  frameCount),
        log_(input.name(), options.verbosity == Verbosity::kQuiet, options.allowUndecodable, progress_) {
    if (!options.yuy2Output.empty()) {
      yuy2Output_ = OpenFrameSink(options.yuy2Output, "--yuy2-out", target.files.paths);
    }
  }

  FrameSize size() const { return size_; }

  // `hasFrameHeader` false: the tool saw no frame header, so no picture.
  void AddJpegFrame(std::span<const uint8_t> bytes, bool hasFrameHeader) {
    // Stays null when a frame header was seen. Empty bytes are what RunJpeg passes when the reader
    // found no frame at all.
    const char* toolFinding = nullptr;
    if (!hasFrameHeader) toolFinding = bytes.empty() ? "no start-of-image marker" : "no frame header";
    // done_ grows only after the write, so done_ + 1 numbers the current frame, counting from 1.
    WriteStream(call_.ZoomJpeg(bytes, done_ + 1, toolFinding, log_));
  }

  void AddYuy2Frame(std::span<uint8_t> frame) {
    // The call zooms `frame` in place, so the write to yuy2Output_ has to come after it to get the
    // zoomed pixels.
    WriteStream(call_.ZoomYuy2(frame, done_ + 1, log_));
    if (yuy2Output_) yuy2Output_->WriteFrame(frame);
  }

  // Call once, after the last frame. Publishing comes last, so an exception from the log's Finish
  // leaves the outputs unpublished.
  void Finish() {
    progress_.Finish(done_, input_.consumed());
    log_.Finish(done_);
    std::vector<FrameSink*> sinks = {output_.get()};
    if (yuy2Output_) sinks.push_back(yuy2Output_.get());
    PublishAll(sinks);
  }

 private:
  void WriteStream(int32_t length) {
    output_->WriteFrame(std::span<const uint8_t>(jpeg_.get(), static_cast<size_t>(length)));
    progress_.Update(++done_, input_.consumed());
  }

  FrameSize size_;
  int32_t capacity_;
  std::unique_ptr<uint8_t[]> jpeg_;
  LibraryCall call_;
  const InputSequence& input_;
  std::unique_ptr<FrameSink> output_;
  std::unique_ptr<FrameSink> yuy2Output_;
  ProgressLine progress_;
  FrameLog log_;
  // Frames written so far; a frame whose write throws is not counted.
  int64_t done_ = 0;
};

// --size, or else frame 1's own, which every later frame must then match.
FrameSize FirstJpegSize(const Options& options, const InputSequence& input, const JpegFrame& frame) {
  if (options.size) return *options.size;
  if (!frame.hasFrameHeader || frame.width == 0 || frame.height == 0) {
    throw ToolError{kExitBadInput, input.name() + ": no frame size in frame 1; give --size WxH"};
  }
  return {frame.width, frame.height};
}

void CheckSameSize(const Options& options, const InputSequence& input, const JpegFrame& frame,
                   int64_t number, FrameSize first) {
  if (options.size || !frame.hasFrameHeader) return;
  if (frame.width != first.width || frame.height != first.height) {
    throw ToolError{kExitBadInput, input.name() + ": frame " + std::to_string(number) + " is " +
                                       SizeText({frame.width, frame.height}) + ", frame 1 is " +
                                       SizeText(first) + "; give --size WxH to zoom them all"};
  }
}

// The frames of one file of the input; false when it had none.
bool ZoomJpegFile(const Options& options, const Target& target, InputSequence& input,
                  std::unique_ptr<Job>& job, int64_t& number) {
  InputStream& file = input.current();
  JpegFrameReader reader([&file](uint8_t* into, size_t bytes) { return file.ReadSome(into, bytes); },
                         file.name());
  JpegFrame frame;
  bool any = false;
  while (const std::optional<std::span<const uint8_t>> bytes = reader.Next(frame)) {
    any = true;
    ++number;
    if (!job) {
      job = std::make_unique<Job>(options, target, FirstJpegSize(options, input, frame), InputFormat::kJpeg,
                                  input, std::nullopt);
    }
    CheckSameSize(options, input, frame, number, job->size());
    job->AddJpegFrame(*bytes, frame.hasFrameHeader);
  }
  return any;
}

void RunJpeg(const Options& options, const Target& target, InputSequence& input) {
  std::unique_ptr<Job> job;
  int64_t number = 0;
  do {
    if (ZoomJpegFile(options, target, input, job, number)) continue;
    const InputStream& file = input.current();
    if (!options.size) {
      throw ToolError{kExitBadInput, file.name() + ": not a JPEG (no start-of-image marker)" +
                                         (file.consumed() == 0 ? "; it is empty" : "; raw YUY2 needs --size WxH")};
    }
    // Handed to the library all the same: with --allow-undecodable it is the
    // black frame a host would get.
    if (!job) {
      job = std::make_unique<Job>(options, target, *options.size, InputFormat::kJpeg, input,
                                  target.files.pattern ? std::nullopt : std::optional<int64_t>(1));
    }
    ++number;
    job->AddJpegFrame({}, false);
  } while (input.Advance());
  job->Finish();
}

// A file of known length must hold whole frames.
void CheckWholeFrames(const InputStream& file, FrameSize size, uint64_t frameBytes) {
  if (file.size() && (*file.size() == 0 || *file.size() % frameBytes != 0)) {
    throw ToolError{kExitBadInput, file.name() + ": " + std::to_string(*file.size()) +
                                       " bytes is not a whole number of " + SizeText(size) +
                                       " YUY2 frames (" + std::to_string(frameBytes) + " bytes each)"};
  }
}

void ZoomYuy2File(InputStream& file, Job& job, std::vector<uint8_t>& frame) {
  int64_t frames = 0;
  for (;;) {
    const size_t got = file.ReadFull(frame.data(), frame.size());
    if (got == 0) break;
    if (got < frame.size()) {
      throw ToolError{kExitBadInput, file.name() + ": the stream ends inside frame " +
                                         std::to_string(frames + 1) + " (" + std::to_string(got) +
                                         " of " + std::to_string(frame.size()) + " bytes)"};
    }
    job.AddYuy2Frame(frame);
    ++frames;
  }
  if (frames == 0) {
    throw ToolError{kExitBadInput, file.name() + ": no YUY2 frame (0 bytes)"};
  }
}

void RunYuy2(const Options& options, const Target& target, InputSequence& input) {
  if (!options.size) throw ToolError{kExitUsage, "raw YUY2 input needs --size WxH"};
  const FrameSize size = *options.size;
  // A size the library rejects is named before the input's length.
  OutputCapacityFor(size, InputFormat::kYuy2);
  const uint64_t frameBytes = 2ull * static_cast<uint64_t>(size.width) * size.height;
  CheckWholeFrames(input.current(), size, frameBytes);
  std::optional<int64_t> frameCount;
  if (input.size() && *input.size() % frameBytes == 0) {
    frameCount = static_cast<int64_t>(*input.size() / frameBytes);
  }
  Job job(options, target, size, InputFormat::kYuy2, input, frameCount);
  std::vector<uint8_t> frame(frameBytes);
  ZoomYuy2File(input.current(), job, frame);
  while (input.Advance()) {
    CheckWholeFrames(input.current(), size, frameBytes);
    ZoomYuy2File(input.current(), job, frame);
  }
  job.Finish();
}

void RunOne(const Options& options, const Target& target) {
  InputSequence input(target.files);
  InputFormat format = options.format;
  if (format == InputFormat::kAuto) {
    format = input.current().StartsWithSoi() || !options.size ? InputFormat::kJpeg : InputFormat::kYuy2;
  }
  if (format == InputFormat::kJpeg) {
    if (!options.yuy2Output.empty()) {
      throw ToolError{kExitUsage, "--yuy2-out needs YUY2 input (" + input.name() + " is JPEG)"};
    }
    RunJpeg(options, target, input);
  } else {
    RunYuy2(options, target, input);
  }
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  // "-" is ruled out first, as it means standard output. stat follows symbolic links, so a link to
  // a directory counts as one; a path that cannot be examined does not.
  return path != "-" && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// OUTPUT, or for OUTPUT a directory, the INPUT's own name there. The names of
// a file and of the directory are literal in it, whatever '%' they hold; only
// a pattern's name makes an output pattern there.
std::string OutputFor(const Options& options, bool intoDirectory, const InputFiles& files) {
  if (!intoDirectory) return options.output;
  const std::string name = files.pattern ? std::filesystem::path(files.name).filename().string()
                                         : LiteralPatternText(std::filesystem::path(files.paths[0]).filename().string());
  return (std::filesystem::path(LiteralPatternText(options.output)) / name).string();
}

// One target, or with several INPUTs or an OUTPUT that is a directory, one
// per INPUT into that directory.
std::vector<Target> TargetsFor(const Options& options) {
  const bool intoDirectory = IsDirectory(options.output);
  if (!intoDirectory && options.inputs.size() > 1) {
    throw ToolError{kExitUsage, "several INPUTs need an existing directory as OUTPUT, not '" +
                                    options.output + "'"};
  }
  if (intoDirectory && std::ranges::find(options.inputs, "-") != options.inputs.end()) {
    throw ToolError{kExitUsage, "standard input has no name to give its output in " + options.output};
  }
  std::vector<Target> targets;
  bool anyPattern = false;
  for (const std::string& input : options.inputs) {
    InputFiles files = FindInputFiles(input, options.startNumber);
    anyPattern = anyPattern || files.pattern;
    targets.push_back({input, OutputFor(options, intoDirectory, files), std::move(files)});
  }
  if (options.startNumber && !anyPattern) {
    throw ToolError{kExitUsage, "--start-number needs an INPUT pattern such as in-%04d.jpg"};
  }
  return targets;
}

// As compressors do: encoded bytes on a terminal help nobody and can upset it.
void RefuseTerminalOutput(const Options& options, const std::vector<Target>& targets) {
  if (options.force || !isatty(STDOUT_FILENO)) return;
  for (const Target& target : targets) {
    if (target.output == "-") {
      throw ToolError{kExitUsage, "JPEG data not written to a terminal; redirect standard output, or give --force"};
    }
  }
  if (options.yuy2Output == "-") {
    throw ToolError{kExitUsage, "YUY2 data not written to a terminal; redirect standard output, or give --force"};
  }
}

// Every file of an input pattern takes part, so that none of them is an output.
void RefuseOverlaps(const Options& options, const std::vector<Target>& targets) {
  std::vector<NamedFile> files;
  std::vector<FileIdentity> inputs;
  std::vector<std::pair<FramePattern, std::string>> patterns;  // with their roles
  auto addOutput = [&files, &patterns](const std::string& role, const std::string& path) {
    std::string plainName;
    if (std::optional<FramePattern> pattern = ParseFramePattern(path, plainName)) {
      patterns.emplace_back(std::move(*pattern), role);
      files.push_back({role, path, false});
    } else {
      files.push_back({role, plainName, false});  // the file its sink opens
    }
  };
  for (const Target& target : targets) {
    for (const std::string& path : target.files.paths) {
      files.push_back({"INPUT", path, true});
      if (std::optional<FileIdentity> input = FileIdentityOf(files.back())) inputs.push_back(*input);
    }
    addOutput("OUTPUT", target.output);
  }
  if (!options.yuy2Output.empty()) addOutput("--yuy2-out", options.yuy2Output);
  RefuseSameFiles(files);
  // A frame pattern names the files of frames still to come.
  for (const auto& [pattern, role] : patterns) RefuseFramePatternOverInputs(pattern, role, inputs);
}

void PrintVersion() {
  std::printf("jpegzoom %s\n", JPEGZOOM_VERSION);
  const ZoomLibraryInfo* library = GetZoomLibraryInfo();
  std::printf("7318JPEGZoom %s (SIMD: %s; built against %s)\n", library->version,
              library->simdLevelNames, library->ffmpegVersion);
  std::printf("%s\n", FfmpegVersionText().c_str());
}

int Run(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.action == Action::kHelp) {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  if (options.action == Action::kVersion) {
    PrintVersion();
    return kExitOk;
  }
  SetFfmpegLogLevel(options.verbosity);
  const std::vector<Target> targets = TargetsFor(options);
  RefuseTerminalOutput(options, targets);
  RefuseOverlaps(options, targets);
  for (const Target& target : targets) RunOne(options, target);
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
    // Running out of memory shares its exit code with a failure of the library. The fixed text
    // needs no string to be built.
    std::fputs("jpegzoom: out of memory\n", stderr);
    return kExitLibraryFailed;
  }
}
