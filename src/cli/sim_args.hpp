#pragma once
// Helpers shared by the headless tools.

#include <string>

/// A new empty folder under the system's temporary folder; "" when none could be made.
std::string make_temp_dir(const std::string& prefix);
