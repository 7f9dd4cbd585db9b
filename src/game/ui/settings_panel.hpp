#pragma once
// The settings overlay: a dimmed layer over the screen with one row per setting (sliders, toggles,
// steppers) and BACK. Every change applies at once and is saved through Prefs. It is a focus scope:
// the keys and the pad stay inside it, Escape or the pad's B closes it.

#include "tree/node.hpp"

#include <functional>
#include <vector>

class Prefs;
class SettingRow;

class SettingsPanel : public Node {
public:
    /// Opens the overlay over `parent` (the screen root), working on `prefs` (not owned, outlives the
    /// overlay); `on_close` runs when it closes. The first row takes the focus.
    static SettingsPanel* open(Node* parent, Prefs& prefs, std::function<void()> on_close = {});

    /// Closes it (removed at the end of the frame) and runs `on_close`.
    void close();
    bool closing() const { return closing_; }

    /// The rows in order, for tests and the focus.
    const std::vector<SettingRow*>& rows() const { return rows_; }

    /// The choices of the window, frame-cap, battle-speed and text-size rows, as shown.
    static std::vector<std::string> window_choices();
    static std::vector<std::string> frame_cap_choices();
    static std::vector<std::string> speed_choices();
    static std::vector<std::string> text_size_choices();

protected:
    void on_process(double dt) override;

private:
    SettingsPanel(Prefs& prefs, std::function<void()> on_close);
    void _build();
    /// Shows values that changed elsewhere (M, F11) while the overlay is open.
    void _sync();

    Prefs& prefs_;
    std::function<void()> on_close_;
    std::vector<SettingRow*> rows_;
    bool closing_ = false;
};
