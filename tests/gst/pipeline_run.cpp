// SPDX-License-Identifier: BSD-3-Clause
#include "pipeline_run.h"

#include <gst/app/gstappsink.h>

namespace jpegzoom::testing {
namespace {

// Plays a pipeline given as text until it posts EOS or an error, and keeps what came out of it.
// RunPipeline parses the description, runs the optional steps around the start, reads the bus on
// the calling thread, and has CollectAppSinks drain the sinks before the pipeline is shut down.
// The small readers at the end take single values out of the kept messages and samples.
void CollectAppSinks(GstElement* pipeline, PipelineRun& run) {
  GstIterator* it = gst_bin_iterate_sinks(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    GstElement* sink = GST_ELEMENT(g_value_get_object(&item));
    if (GST_IS_APP_SINK(sink)) {
      auto& samples = run.samples[GST_ELEMENT_NAME(sink)];
      // The pipeline has ended: every sample is queued already.
      while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 0)) {
        // The pull hands over a reference, which the Sample now owns and releases.
        samples.emplace_back(sample);
      }
    }
    // Drops the reference to this sink but keeps the value's type, so the next step can reuse it.
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
}

}  // namespace

PipelineRun RunPipeline(const std::string& description, const PipelineStep& feed,
                        const PipelineStep& prepare) {
  PipelineRun run;
  GError* parseError = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
  // The parser can set an error and still return a partly built pipeline, so both are checked and
  // released.
  if (parseError != nullptr) {
    run.error = std::string("parse: ") + parseError->message;
    g_error_free(parseError);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return run;
  }
  if (prepare) prepare(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // Runs before the bus is read; messages posted meanwhile wait in its queue.
  if (feed) feed(pipeline);

  GstBus* bus = gst_element_get_bus(pipeline);
  const auto types =
      static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT);
  for (bool ended = false; !ended;) {
    // There is no timeout: a pipeline that posts neither EOS nor an error blocks here. Messages of
    // other types are dropped by the filter.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, types);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ELEMENT: {
        const GstStructure* s = gst_message_get_structure(message);
        if (gst_structure_has_name(s, "jpegzoom-frame")) {
          // The structure belongs to the message, which is released below, so a copy is kept.
          run.frameMessages.emplace_back(gst_structure_copy(s));
        }
        break;
      }
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        run.error = std::string(error->message) + " (" + (debug != nullptr ? debug : "") + ")";
        g_error_free(error);
        g_free(debug);
        ended = true;
        break;
      }
      // With the filter above, only EOS arrives here.
      default:
        ended = true;
        break;
    }
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  // Must come before the NULL state, since a stopping appsink discards its queued samples.
  CollectAppSinks(pipeline, run);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return run;
}

int MessageInt(const Structure& message, const char* field) {
  int value = -1;
  // A field that is missing or not an int gives -1, which a real value of -1 cannot be told from.
  return gst_structure_get_int(message.get(), field, &value) ? value : -1;
}

std::vector<uint8_t> BufferBytes(GstSample* sample) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  std::vector<uint8_t> bytes(gst_buffer_get_size(buffer));
  // Copies across all the buffer's memories, so a buffer in several pieces comes out as one run of
  // bytes.
  gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
  return bytes;
}

std::pair<int, int> CapsSize(GstSample* sample) {
  const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
  int width = 0, height = 0;
  gst_structure_get_int(s, "width", &width);
  gst_structure_get_int(s, "height", &height);
  return {width, height};
}

std::string CapsName(GstSample* sample) {
  return gst_structure_get_name(gst_caps_get_structure(gst_sample_get_caps(sample), 0));
}

}  // namespace jpegzoom::testing
