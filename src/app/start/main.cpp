#include "cli/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = run_command_line(args);
    // Output that cannot be delivered (a full disk behind a redirection) is a failure, not success.
    if (std::fclose(stdout) != 0 && status == 0) {
        std::fprintf(stderr, "gloamwright: cannot write the output: %s\n", std::strerror(errno));
        status = 1;
    }
    return status;
}
