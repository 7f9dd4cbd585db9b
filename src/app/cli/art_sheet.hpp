#pragma once
// The subcommand that writes contact sheets of every drawing made in code, for review by eye.

#include <string>
#include <vector>

/// `art-sheet --out DIR [--scale N]`: writes into DIR, at integer scale N (1 to 16, default 6):
/// creatures.png (every creature and the placeholder), ids.png (every built-in ID's doll, one row
/// per Sinner), sinners.png (each body in the default look), and on one body every option of each
/// doll layer: tops.png, bottoms.png, hats.png, accs.png, props.png, hair.png, colors.png; and ink.png, a
/// sampler of the smooth ink surface.
/// Returns 0, 2 for bad arguments, 1 when a file cannot be written.
int run_art_sheet(const std::vector<std::string>& args);
