#include "tools/assetgen/pack.h"
namespace assetgen {
void addScenery(Catalog&) {}
}  // namespace assetgen
