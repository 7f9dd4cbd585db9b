#pragma once
// Looping idle motions for any character view, puppet or flat image. Each starts a tween on the
// element and hands it back so that the caller can pause, resume or stop it.

#include "tree/node.hpp"
#include "tree/tween.hpp"

#include <string_view>

class Anim {
public:
    Anim() = delete;

    /// Starts the idle style `preset` ("bob", "breathe", "sway", "float", "jitter", "bounce";
    /// anything else stands still) on `node`, looping forever from its present position. The
    /// tween belongs to the node and ends with it.
    static TweenRef idle(Node* node, std::string_view preset);
};
