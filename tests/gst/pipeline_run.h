// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_GST_PIPELINE_RUN_H
#define JPEGZOOM_TESTS_GST_PIPELINE_RUN_H

// Runs a gst-launch style pipeline to its end and keeps what its appsinks
// received and what jpegzoom posted.
#include <gst/gst.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jpegzoom::testing {

struct SampleUnref {
  void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using Sample = std::unique_ptr<GstSample, SampleUnref>;

struct StructureFree {
  void operator()(GstStructure* s) const { gst_structure_free(s); }
};
using Structure = std::unique_ptr<GstStructure, StructureFree>;

struct PipelineRun {
  std::map<std::string, std::vector<Sample>> samples;  // by appsink name
  std::vector<Structure> frameMessages;                // jpegzoom-frame
  std::string error;  // the error message and its details; empty when it reached EOS
};

using PipelineStep = std::function<void(GstElement* pipeline)>;

// `feed`, if given, runs once the pipeline plays (to push into an appsrc);
// `prepare` before it starts (to attach a controller).
PipelineRun RunPipeline(const std::string& description, const PipelineStep& feed = {},
                        const PipelineStep& prepare = {});

// An element message's integer field, -1 when it has none.
int MessageInt(const Structure& message, const char* field);

std::vector<uint8_t> BufferBytes(GstSample* sample);
// width x height from the sample's caps, or 0 x 0.
std::pair<int, int> CapsSize(GstSample* sample);
std::string CapsName(GstSample* sample);

}  // namespace jpegzoom::testing

#endif
