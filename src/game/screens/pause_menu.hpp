#pragma once
// The pause menu over the map, the battle, the interlude and the collection screens: RESUME,
// SETTINGS, HOW TO PLAY, ABANDON RUN (asked once more, as on the map), QUIT TO TITLE and QUIT GAME.
// Game time stands still while it is open. It is a focus scope; Escape or the pad's B (or Start)
// resumes, or steps back out of its confirmation, help or settings.

#include "tree/node.hpp"
#include "ui/app.hpp"

#include <functional>
#include <string>

class PauseMenu : public Node {
public:
    /// Opens it over `screen` (the screen root); `in_run` offers ABANDON RUN. Returns the open one
    /// when there is one already.
    static PauseMenu* open(Node* screen, bool in_run);
    /// The pause menu open over `screen`, or null.
    static PauseMenu* find_open(Node* screen);
    /// Gives `screen` its pause key: Escape (Start) opens the menu while `can_open` is true (always
    /// when unset). Call from a screen's construction; the screen's own keys still come first.
    static void install(Node* screen, bool in_run, std::function<bool()> can_open = {});
    /// Whether an event is the pause key (Escape, the pad's Start or B).
    static bool is_pause_key(const InputEvent& ev);

    ~PauseMenu() override;

    /// Resumes the game and removes the menu.
    void resume();
    /// The confirmation of ABANDON RUN.
    void ask_abandon();
    void show_help();
    void open_settings();

private:
    PauseMenu(bool in_run, App* app);
    void _build();
    /// Shows the main list again after a sub-panel closed, focusing `focus_name`.
    void _back_to_list(const std::string& focus_name);
    bool _key(const InputEvent& ev);
    void _leave(ScreenId screen);
    /// Ducks the music of the menu's context (when it has any) while the menu is open.
    void _duck(bool on);

    bool in_run_;
    App* app_;  ///< the context of the screen the menu opened over; null outside a screen
    Node* list_ = nullptr;
    Node* confirm_ = nullptr;
    Node* help_ = nullptr;
    Weak<Node> settings_;
    bool closing_ = false;
    Stage* paused_ = nullptr;  // the stage this menu paused (it outlives its screens)
};
