#pragma once
// The question asked before a new climb replaces the saved one, wherever a climb can start: the
// menu's items and the team screen's start button.

#include "tree/node.hpp"

#include <functional>
#include <string>

class Game;

/// A line naming the saved climb of `g`: its mode, floor and party.
std::string saved_climb_line(const Game& g);

/// Lays a modal question ("START A NEW CLIMB?") over `parent`, naming the saved climb of `g`. KEEP IT
/// or Esc closes it; NEW CLIMB closes it and calls `on_new`. Returns the layer, which frees itself
/// once answered.
Node* ask_new_climb(Node* parent, const Game& g, std::function<void()> on_new);
