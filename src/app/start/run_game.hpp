#pragma once

#include "cli/command_line.hpp"

/// Starts the game with a window, or headless for a screenshot, and returns the exit status.
int run_game(const Options& opts);
