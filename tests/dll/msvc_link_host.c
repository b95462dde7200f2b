// SPDX-License-Identifier: BSD-3-Clause
/* Linked the way MSVC links (lld-link, with /SAFESEH at 32 bits, no C
 * runtime) against the bundle's 7318JPEGZoom.lib: exits with 0 when the import
 * resolves and gives a bound that holds the 627-byte stream of an 8 x 8 frame. */
#include "zoom_api.h"

int HostEntry(void) { return GetMaxJPEGSize(8, 8) >= 627 ? 0 : 1; }
