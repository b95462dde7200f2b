// SPDX-License-Identifier: BSD-3-Clause
// GStreamer is pointed at the build tree's plugin and a registry of its own
// before it starts, so that an installed jpegzoom is never the one tested, and
// is shut down at the end, so that the leak checker sees only real leaks.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  const std::filesystem::path plugin(JPEGZOOM_GST_PLUGIN);
  setenv("GST_PLUGIN_PATH_1_0", plugin.parent_path().c_str(), 1);
  setenv("GST_REGISTRY_1_0", JPEGZOOM_GST_REGISTRY, 1);
  // The plugin is loaded in this process, not by GStreamer's scanner helper,
  // which cannot load it when it is built with a sanitizer.
  setenv("GST_REGISTRY_FORK", "no", 1);
  gst_init(&argc, &argv);
  // A GLib warning or critical from the element, or from GStreamer about
  // what the element did, fails the test.
  g_log_set_always_fatal(
      static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  gst_deinit();
  return result;
}
