#pragma once
// The subcommand that writes the game's own generated art and sound into a data folder.

#include <string>
#include <vector>

/// `make-assets --out DIR [--only sounds|music|icons|backgrounds|puppets|app-icon]`: writes
/// DIR/audio/sfx/*.wav, DIR/audio/music/*.ogg, DIR/art/ui/icons/*.png, DIR/art/bg/*.png and the
/// puppet data (DIR/art/puppet/, DIR/art/items/, DIR/art/weapons/, DIR/art/sinners.json); only when
/// asked for by name, the desktop icon as DIR/icons/hicolor/<n>x<n>/apps/gloamwright.png. The same
/// build always writes the same bytes.
/// Returns 0, 2 for bad arguments, 1 when a file cannot be written.
int run_make_assets(const std::vector<std::string>& args);
