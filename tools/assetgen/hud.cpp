#include "tools/assetgen/pack.h"
namespace assetgen {
void addHud(Catalog&) {}
}  // namespace assetgen
