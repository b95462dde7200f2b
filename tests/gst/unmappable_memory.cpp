// SPDX-License-Identifier: BSD-3-Clause
#include "unmappable_memory.h"

namespace jpegzoom::testing {
namespace {

// Builds a GstBuffer whose one memory reports a size but refuses to be mapped. The memory belongs
// to a small GstAllocator subclass whose map function returns null; UnmappableBuffer creates the
// bare GstMemory itself and ties it to that allocator, which also frees it.
gpointer RefuseMap(GstMemory*, gsize, GstMapFlags) { return nullptr; }
void NoUnmap(GstMemory*) {}

void InitAllocator(GTypeInstance* instance, gpointer) {
  GstAllocator* allocator = GST_ALLOCATOR(instance);
  allocator->mem_type = "jpegzoom-test-unmappable";
  allocator->mem_map = RefuseMap;
  allocator->mem_unmap = NoUnmap;
  GST_OBJECT_FLAG_SET(allocator, GST_ALLOCATOR_FLAG_CUSTOM_ALLOC);
}

// Runs when the last reference goes; g_free matches the g_new0 in UnmappableBuffer.
void FreeMemory(GstAllocator*, GstMemory* memory) { g_free(memory); }

void InitAllocatorClass(gpointer klass, gpointer) { GST_ALLOCATOR_CLASS(klass)->free = FreeMemory; }

GstAllocator* Allocator() {
  // A static local is initialised once, even with several threads, so the type name is registered
  // only once.
  static GstAllocator* const allocator = [] {
    const GType type = g_type_register_static_simple(
        GST_TYPE_ALLOCATOR, "JpegZoomTestUnmappableAllocator", sizeof(GstAllocatorClass),
        InitAllocatorClass, sizeof(GstAllocator), InitAllocator, GTypeFlags(0));
    GstAllocator* made = GST_ALLOCATOR(g_object_new(type, nullptr));
    // Kept for the process, as GStreamer keeps its own allocators.
    GST_OBJECT_FLAG_SET(made, GST_OBJECT_FLAG_MAY_BE_LEAKED);
    return made;
  }();
  return allocator;
}

}  // namespace

GstBuffer* UnmappableBuffer(gsize size) {
  GstMemory* memory = g_new0(GstMemory, 1);
  // Only the header exists: size is recorded as both the maximum and the visible size, with no
  // data behind it.
  gst_memory_init(memory, GstMemoryFlags(0), Allocator(), nullptr, size, 0, 0, size);
  GstBuffer* buffer = gst_buffer_new();
  // The buffer takes over the memory's reference, so it is not released here.
  gst_buffer_append_memory(buffer, memory);
  return buffer;
}

}  // namespace jpegzoom::testing
