#pragma once
// The program-wide game state that every screen reads and writes. Start-up makes it once and keeps it
// until the program ends; test fixtures set their own. Fx, Sfx and the update check have their own
// `current()`.

class Game;

/// The game state; a screen may only be built while one is set.
Game& game();
/// Whether a game state is set (screens built without one, such as a gallery, can check).
bool has_game();
/// Sets (or, with null, clears) the game state; the caller keeps ownership.
void set_game(Game* g);
