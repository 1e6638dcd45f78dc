// asset_pack.h: a hash of the asset pack's files that shape a fight, one per
// top folder (pictures and their frame lists, particle files, fonts, the
// pictures' visible bounds), so a replay can say which part of another pack
// differs. Sounds and icons change nothing in the fight and are left out.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorvane {

using PackHashes = std::vector<std::pair<std::string, uint64_t>>;

// The current asset folder's hashes, by folder name in order ("top-level"
// for the files beside the folders); worked out once per asset folder.
const PackHashes& fightPackHashes();

// The folders whose hash differs or that only one of the two packs has.
std::vector<std::string> differingFolders(const PackHashes& recorded, const PackHashes& here);

}  // namespace zorvane
