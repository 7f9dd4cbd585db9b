#pragma once
// The headless harness with a context: opens screens by id (with their arguments) the way the game
// does, so a test opens exactly the screen a player would reach.

#include "loop/harness.hpp"
#include "ui/app.hpp"

#include <memory>

class ScreenHarness : public Harness {
public:
    using Harness::Harness;
    using Harness::open;

    /// The context screens are built with from now on (not owned).
    void use(App& app) { app_ = &app; }
    App& app() const { return *app_; }

    /// Builds the requested screen through the context, opens it and steps one frame; returns it.
    Node* open(const ScreenRequest& request) {
        open(app_->make_screen(request));
        return stage().screen();
    }

private:
    App* app_ = nullptr;
};
