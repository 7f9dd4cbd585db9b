#pragma once

/// Registers every screen of the game by its module name; start-up calls it once.
void install_screens();
