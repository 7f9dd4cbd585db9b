// The asset generator on its own, for the build: the same code as `gloamwright make-assets`.

#include "assetgen/make_assets.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) { return run_make_assets(std::vector<std::string>(argv + 1, argv + argc)); }
