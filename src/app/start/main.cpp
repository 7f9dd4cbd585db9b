/*
 * Hands the arguments after the program name to run_command_line and returns its status.
 */
#include "cli/command_line.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return run_command_line(args);
}
