// SPDX-License-Identifier: BSD-3-Clause
// GStreamer is pointed at the build tree's plugin and a registry of its own
// before it starts, so that an installed jpegzoom is never the one tested.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  const std::filesystem::path plugin(JPEGZOOM_GST_PLUGIN);
  setenv("GST_PLUGIN_PATH_1_0", plugin.parent_path().c_str(), 1);
  setenv("GST_REGISTRY_1_0", JPEGZOOM_GST_REGISTRY, 1);
  gst_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
