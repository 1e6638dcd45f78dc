// generator.h: one run of the asset pack generator, callable from the
// command-line front end and from tests.
#pragma once

#include <filesystem>
#include <ostream>

namespace assetgen {

struct Options {
  std::filesystem::path manifest;
  std::filesystem::path out;           // the pack's root folder
  std::filesystem::path contactSheet;  // empty: no contact sheet
};

// Writes every manifest entry under options.out. Returns 0 on success, 1 on
// any failure (a message per problem goes to err).
int generatePack(const Options& options, std::ostream& err);

}  // namespace assetgen
