// The how-to-play overlay of the main menu: its rules text and its showing and hiding.
#include "screens/main_menu/main_menu.hpp"

#include "tree/screen_stage.hpp"
#include "ui/ui.hpp"

#include <utility>

namespace {

/// The black layer behind the help panel: any mouse button pressed on it closes the help.
class Dimmer : public ColorRect {
public:
    explicit Dimmer(std::function<void()> on_press) : ColorRect(Rgba(0, 0, 0, 0.7f)), on_press_(std::move(on_press)) {
        set_name("HelpDimmer");
        set_mouse_filter(MouseFilter::STOP);
    }

protected:
    // Every event is reported as handled. A press closes the help as well, provided a callback was
    // given.
    bool on_gui_input(const InputEvent& ev) override {
        if (ev.type == InputType::POINTER_DOWN) {
            if (on_press_) on_press_();
            return true;
        }
        // Everything else stops here too, so nothing beneath reacts while the help is open.
        return true;
    }

private:
    std::function<void()> on_press_;
};

// One rule of the help: a heading and its body, both pointing at string literals, so the table
// needs no set-up at run time.
struct Paragraph {
    const char* heading;
    const char* body;
};

// Written for a player who has never fought a clash: the rules as the battle actually plays them.
constexpr Paragraph PARAGRAPHS[] = {
    {"Speed dice.",
     "At the start of every turn each unit that can act rolls a speed for each of its dice. Faster dice act "
     "first; at equal speed your dice go before the enemy's."},
    {"Skills.",
     "Each of your dice is offered two skills drawn from its Sinner's deck, and can always take the Sinner's "
     "defense skill or E.G.O skill instead. A skill's power is its base power plus its coin power for every "
     "coin that lands heads."},
    {"Targeting.",
     "Click one of your dice, pick a card with the keys 1 to 4 (or a click), then click the enemy die to aim "
     "at. Red arcs show where the enemy dice aim; AUTO fills every empty die, and CLASH! plays the turn."},
    {"Clash.",
     "An attack aimed at an enemy die that aims back at it, or that is faster than it, clashes with it. Each "
     "round both sides flip their remaining coins and the lower power loses a coin; the survivor strikes "
     "with the coins it has left. An attack that meets no one hits with all its coins."},
    {"Sanity (SP).",
     "SP runs from \u221245 to +45 and starts every fight at 0; the chance of heads is 50% plus SP% (never "
     "below 5% or above 95%). Won clashes and kills raise it, lost clashes and fallen allies lower it. At "
     "\u221245 a Sinner panics and loses its next turn, then calms at 0 SP."},
    {"Resistances.",
     "Every attack deals slash, pierce or blunt damage, and every unit takes each type differently. Fatal, "
     "Weak and Vulnerable hits deal more than Normal; Endured, Resistant and Ineffective hits deal less."},
    {"Stagger.",
     "The ticks on an HP bar are stagger marks. When HP falls to a tick the unit is staggered: it loses its "
     "next turn and takes Fatal (\u00d72) damage until it recovers at the end of that turn."},
    {"Statuses.",
     "Bleed hurts its holder for every coin it attacks with, Burn hurts at the end of each turn, and Rupture "
     "adds damage to every hit taken. Sinking drains SP with every hit taken, and deals damage instead once "
     "there is no SP left to drain. Poise gives each hit a chance of Potency \u00d7 5% to be critical for "
     "\u00d71.2 damage."},
    {"Resonance.",
     "Skills of the same sin chosen one after another form a chain: every die in a chain of 2 gets +1 power, "
     "of 3 gets +2, of 4 or more gets +3. Dice in chains of 3 or more also earn double sin resources."},
    {"E.G.O.",
     "Each skill your dice use earns one resource of its sin, up to 20 of each, and they carry from fight to "
     "fight within a run. An E.G.O skill is paid with those resources; its card shows the price."},
    {"The map.",
     "Each floor is a map of rooms in columns: move to a linked room in the next column each time. Battles "
     "and elites pay cinders, events are a gamble, merchants trade cinders for gifts and mending, treasure "
     "holds a prize and candle rests heal. The floor guardian waits at the end."},
    {"Tower.",
     "All six Sinners climb ten floors, with bosses on floors 5 and 10. HP carries from fight to fight and "
     "fallen Sinners stand up weakened after a win; losing a fight ends the run."},
    {"Build an ID.",
     "One Sinner climbs alone with a generated kit that grows with every upgrade you pick. From floor 5 an "
     "exit door may open after a guardian: take it, or clear floor 10, to forge the build into a custom ID "
     "of your own. Fall, and the build is lost."},
    {"Missions and draws.",
     "Missions, floors and bosses pay tokens, which stay with you between runs; missions repeat with higher "
     "goals and rewards. A Coin Draw costs 100 tokens for a new ID (duplicates refund some), and SINNERS & "
     "IDS lets you equip what you own."},
    {"Quitting.",
     "The climb is saved at every room: quit whenever you like and CONTINUE CLIMB on the title screen "
     "takes you back. A battle left half-way starts again from its beginning, with the party as it "
     "entered and the same enemies and luck, so the same plans win the same fight."},
    {"Keys and buttons.",
     "Arrows or Tab / Shift+Tab (D-pad, left stick, shoulder buttons) move the gold focus ring; Enter or "
     "Space (A) presses; Escape (B) goes back or closes, and on the map, in battle, between fights and on "
     "the collection screens Escape (Start) opens the pause menu. In battle: 1 to 4 pick a card, A (X) "
     "fills every empty die, Space or Enter (Y) clashes. M mutes, F11 or Alt+Enter switches between a "
     "window and fullscreen."},
};

}  // namespace

// Joins the table into one marked-up string: each heading in bold gold, a space, then the body, as
// in "[b][color=…]Clash.[/color][/b] An attack aimed at…". Headings and bodies go in unescaped, so
// new paragraphs have to be written with the markup in mind.
std::string MainMenu::help_text() {
    const std::string gold = UI::hex(UI::GOLD);
    std::string out;
    bool first = true;
    for (const Paragraph& p : PARAGRAPHS) {
        // The blank line goes before each paragraph but the first, so the text neither starts nor
        // ends with empty lines.
        if (!first) out += "\n\n";
        first = false;
        out += "[b][color=" + gold + "]" + p.heading + "[/color][/b] " + p.body;
    }
    return out;
}

// Builds the overlay once, hidden, together with the menu. Showing and hiding then only change its
// visibility and alpha, so the same nodes serve each opening.
void MainMenu::_build_help() {
    help = make<Node>("Help");
    help->set_z(150);
    help->set_anchor(Anchor::FULL_RECT);
    help->set_rect(Rect({}, DESIGN_SIZE));
    help->hide();
    // While it is shown the keys and the pad stay in it; Escape or B closes it.
    help->set_focus_scope(true);
    // Escape counts as handled even while the overlay is fading out, when hide_help returns at
    // once. Other keys are passed on.
    help->set_key_handler([this](const InputEvent& ev) {
        if (ev.key != SDLK_ESCAPE) return false;
        hide_help();
        return true;
    });

    // Added before the panel, so it lies behind it and catches the presses that miss the panel.
    auto* dim = help->add(std::make_unique<Dimmer>([this] { hide_help(); }));
    dim->set_anchor(Anchor::FULL_RECT);
    dim->set_rect(Rect({}, DESIGN_SIZE));

    auto* panel = help->make<Panel>();
    panel->set_box(UI::panel_box(UI::at_alpha(Rgba::hex("110c16"), 0.96f), UI::PANEL_L, 12, 30));
    panel->set_name("HelpPanel");
    // Stops presses on the panel from reaching the dimmer, which would close the help while the
    // player is reading.
    panel->set_mouse_filter(MouseFilter::STOP);
    panel->set_rect(Rect(400, 110, 1120, 860));
    auto* col = panel->make<Column>(12.0f);

    auto* head = col->make<Row>(12.0f);
    auto* title = head->add(UI::heading("HOW TO PLAY", 40, UI::INK));
    title->set_name("HelpTitle");
    title->set_size_flags_v(SIZE_SHRINK_CENTER);
    // Takes up the free width of the row and so pushes CLOSE to the right end.
    head->make<Node>("Spacer")->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* close = head->add(UI::button("CLOSE", UI::GREY, 17));
    // show_help looks the button up by this name to give it the focus; the two must stay the same.
    close->set_name("HelpClose");
    close->set_min_size(Vec2(130, 44));
    close->set_size_flags_v(SIZE_SHRINK_CENTER);
    close->pressed.connect([this] { hide_help(); });

    // 1060 is the panel's width of 1120 less twice the 30 handed to its box.
    col->add(UI::rule(UI::ACCENT, 1060, 3));

    auto* text = col->make<RichText>(help_text());
    text->set_name("HelpText");
    text->set_font_size(19);
    text->set_line_spacing(4);
    // The text takes the height that the heading and the rule leave over.
    text->set_size_flags_v(SIZE_EXPAND_FILL);
    text->set_mouse_filter(MouseFilter::STOP);
}

// Opens the overlay and moves the focus to CLOSE, so that keys and pad start inside it. A call
// while it is open changes nothing, but a call during the fade-out opens it again.
void MainMenu::show_help() {
    if (!help || help_open_) return;
    help_open_ = true;
    // Needed when the help is reopened within the 0.15 seconds of its fade-out: the old tween
    // would go on to its last step and hide the overlay that was just shown.
    help->kill_tweens();
    help->show();
    if (Stage* st = stage())
        if (Node* close = help->find("HelpClose")) st->focus_by_keys(close);
    // The fade starts from nothing each time, also when a fade-out was cut short half-way.
    help->set_alpha(0.0f);
    Tween& t = help->create_tween();
    tw::alpha(t, help, 1.0f, 0.15);
}

void MainMenu::hide_help() {
    if (!help || !help_open_) return;
    // Cleared at once, while the node stays visible until the fade ends. For that time help_open()
    // is false and visible() is still true, and a second call returns early instead of starting
    // the fade over.
    help_open_ = false;
    help->kill_tweens();
    Tween& t = help->create_tween();
    tw::alpha(t, help, 0.0f, 0.15);
    Weak<Node> w = help->weak();
    // Hiding is the tween's last step, after the fade. Hiding right away would make the overlay
    // vanish with no fade to be seen.
    t.call([w] {
        if (Node* n = w.get()) n->hide();
    });
}
