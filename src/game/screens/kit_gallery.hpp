#pragma once
// A hidden screen ("kit") that shows every widget, box, chip, bar, star row and sin chip of the
// interface kit on a backdrop with embers, and plays every drawn effect and recipe in a grid of
// cells: once shortly after it opens, and again whenever SPACE (or the replay button) is pressed.

#include "tree/node.hpp"
#include "ui/app.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Fx;

class KitGallery : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Kit;
    /// Seconds after opening at which the effects first play.
    static constexpr double FIRST_PLAY = 0.75;

    explicit KitGallery(App& app);
    ~KitGallery() override;

    /// Plays each effect and recipe at the centre of its cell.
    void replay();
    /// The effect names of the grid, in order (the drawn effects, then the recipes).
    const std::vector<std::string>& names() const { return names_; }
    /// Times replay() ran.
    int replays() const { return replays_; }

protected:
    bool on_unhandled_key(const InputEvent& ev) override;

private:
    void _build_widgets(Node* column);
    void _build_effects(Node* column);
    Fx* _fx();

    std::vector<std::string> names_;
    std::vector<NodeRef> cells_;
    std::unique_ptr<Fx> own_fx_;  ///< only when the program has no effects object of its own
    int replays_ = 0;
};
