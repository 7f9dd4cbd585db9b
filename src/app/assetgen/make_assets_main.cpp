// The asset generator on its own, for the build: the same code as `gloamwright make-assets`.

#include "assetgen/make_assets.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int status = run_make_assets(std::vector<std::string>(argv + 1, argv + argc));
    if (std::fclose(stdout) != 0 && status == 0) {
        std::fprintf(stderr, "make-assets: cannot write the output: %s\n", std::strerror(errno));
        status = 1;
    }
    return status;
}
