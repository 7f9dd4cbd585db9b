#pragma once

#include "ui/app.hpp"

/// Installs the factory of every screen of the game into `app`, then checks that no id is left
/// without one; start-up calls it once per context.
void install_screens(App& app);
