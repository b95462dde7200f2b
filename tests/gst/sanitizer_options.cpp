// SPDX-License-Identifier: BSD-3-Clause
// Under AddressSanitizer: GLib allocates once in its library constructor and
// never frees it. Only leaks whose stack reaches the dynamic loader's init
// are let pass, which needs full stacks through GLib (built without frame
// pointers).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_init\n"; }
#endif
