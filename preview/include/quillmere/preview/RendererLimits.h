// How the renderer's process is bounded, as far as the system allows: one source per system
// (RendererLimitsPosix.cpp).
#pragma once

namespace quillmere::preview {

// In the renderer's process after it is started, before anything else runs in it: it ends
// when the window's process does. Async-signal-safe (it runs between fork and exec).
void EndWithWindow();

// In the renderer, before it draws: caps its CPU time and, when CapMemory, its address space.
void LimitRendererResources(bool CapMemory);

} // namespace quillmere::preview
