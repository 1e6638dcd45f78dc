// memory_report.h: what the run holds, by kind, for --memory-report: the
// decoded pictures the texture cache keeps and those decoded ahead of their
// use, the renderer's copies of them (GPU textures, or the software
// renderer's), the software renderer's prescaled and turned copies, the
// particle pools of the running scene, the sound effects decoded for the
// audio device, the compressed music it streams from, and the process's peak
// resident size (in a browser, the size the WebAssembly memory has grown to).
#pragma once

#include <string>

namespace zorvane {

// One line per kind, each starting "memory: ".
std::string memoryReport();

}  // namespace zorvane
