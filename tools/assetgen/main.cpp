// main.cpp: command line of the asset pack generator.
//   zorvane_assetgen --manifest FILE --out DIR [--contact-sheet FILE]
// Exit status 0 on success, 1 when the pack could not be written, 2 on a
// usage error.
#include <iostream>
#include <string>

#include "tools/assetgen/generator.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvane_assetgen --manifest FILE --out DIR [--contact-sheet FILE]";

bool parseArgs(int argc, char** argv, assetgen::Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    bool known = flag == "--manifest" || flag == "--out" || flag == "--contact-sheet";
    if (!known) {
      std::cerr << "zorvane_assetgen: unknown option \"" << flag << "\"; " << kUsage << "\n";
      return false;
    }
    if (i + 1 >= argc) {
      std::cerr << "zorvane_assetgen: " << flag << " needs a value; " << kUsage << "\n";
      return false;
    }
    std::string value = argv[++i];
    if (flag == "--manifest") options.manifest = value;
    if (flag == "--out") options.out = value;
    if (flag == "--contact-sheet") options.contactSheet = value;
  }
  if (options.manifest.empty() || options.out.empty()) {
    std::cerr << "zorvane_assetgen: --manifest and --out are required; " << kUsage << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  assetgen::Options options;
  if (!parseArgs(argc, argv, options)) return 2;
  return assetgen::generatePack(options, std::cerr);
}
