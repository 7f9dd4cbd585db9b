/*
 * Shows the missions as a scrolling list with progress, reward and a claim button for each, next
 * to the token total. The constructor builds the fixed frame once, and fill() then creates the
 * rows from the mission table and the run's state. A press on a claim button goes through claim(),
 * which pays out and calls fill() again, so rows are replaced and never updated in place.
 */
#include "screens/missions.hpp"
#include "screens/pause_menu.hpp"

#include "content/progress.hpp"
#include "run/game.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cstdio>

namespace {

const Rgba BLUE = Rgba::hex("3d6fe0");

/// Takes a node out of sight at once; it is freed at the end of the frame.
void discard(Node* n) {
    n->hide();
    n->queue_free();
}

// Lets the mouse pass through a node to what lies beneath. It returns the same pointer with its
// type kept, so it can wrap the call that creates the node.
template <class T>
T* quiet(T* n) {
    n->set_mouse_filter(MouseFilter::IGNORE);
    return n;
}

}  // namespace

void MissionsScreen::install(App& app) {
    app.install(SCREEN, [](App& a, const ScreenRequest&) { return std::make_unique<MissionsScreen>(a); });
}

MissionsScreen::MissionsScreen(App& app) : Screen(app, "MissionsScreen") {
    PauseMenu::install(this, false);
    set_size(DESIGN_SIZE);

    UI::backdrop(this, "", 0.3f);
    Row* right =
        UI::top_bar(this, "Missions", "Play either mode to make progress. Each mission repeats with a bigger goal.");
    auto* chip = right->add(UI::chip("coin_heads", "", UI::GOLD, "\u25c6"));
    chip->set_name("TokensChip");
    chip->set_size_flags_v(SIZE_SHRINK_CENTER);
    // The label inside the chip is kept so that fill() can rewrite the total. The lookup may find
    // nothing, which fill() checks for.
    tokens_value = chip->find_as<Label>("Value");

    scroll = make<ScrollBox>();
    scroll->set_name("MissionList");
    // The list is centred across the screen, starts at 122 below the top bar and leaves 30 free at
    // the bottom. A design height of 1080 would make it 928 tall.
    scroll->set_rect(Rect((DESIGN_SIZE.x - LIST_WIDTH) / 2, 122, LIST_WIDTH, DESIGN_SIZE.y - 122 - 30));
    list = quiet(scroll->make<Column>(6.0f));
    list->set_name("Rows");

    // Has to come after the list and the token label are set, since it writes to both.
    fill();
    UI::fade_in(this);
}

MissionsScreen::~MissionsScreen() = default;

void MissionsScreen::fill() {
    Game& g = game();
    // Freeing is deferred, so the children can be discarded while their list is being walked.
    for (const auto& c : list->children()) discard(c.get());
    if (tokens_value) tokens_value->set_text(fmt("%lld", static_cast<long long>(g.tokens)));
    int i = 0;
    for (const Mission& m : Progress::MISSIONS) {
        Panel* row = list->add(mission_row(m));
        row->set_alpha(0);
        Tween& t = row->create_tween();
        // The delay grows with the position, so the rows fade in one after another: the first at
        // once, the fourth after three delays.
        tw::alpha(t, row, 1.0f, ROW_FADE).set_delay(ROW_DELAY * i);
        ++i;
    }
}

void MissionsScreen::claim(const Mission& m) {
    // A result of zero or less means nothing was paid, so there is no sound and no rebuild.
    if (game().claim(m) <= 0) return;
    play_sound("coin", -4.0, 0.08);
    fill();
}

std::unique_ptr<Panel> MissionsScreen::mission_row(const Mission& m) {
    Game& g = game();
    const int64_t tier = rec_int(g.mission_state(m), "tier");
    const int64_t goal = Progress::goal(m, tier);
    // Progress is capped for display: 14 done towards a goal of 10 shows as 10 / 10 with a full
    // bar. Whether it can be claimed is asked of the run, not worked out from this figure.
    const int64_t shown = std::min(g.mission_progress(m), goal);
    const bool done = g.can_claim(m);

    auto p = std::make_unique<Panel>();
    p->set_name("Mission_" + m.id);
    StyleBox box = UI::card_style(done ? UI::GOLD : BLUE, done);
    box.border_left = 6;
    box.border_top = done ? 2 : 1;
    // Slimmer than a card, so that all ten rows fit on one screen.
    box.margin_top = box.margin_bottom = 10;
    box.margin_left = 16;
    p->set_box(box);
    p->set_mouse_filter(MouseFilter::IGNORE);

    auto* line = quiet(p->make<Row>(18.0f));
    auto* icon = line->add(done ? UI::icon_rect("map_treasure", 48)
                                : UI::icon_rect("map_fight", 48, Rgba(0.7f, 0.66f, 0.75f, 1)));
    icon->set_size_flags_v(SIZE_SHRINK_CENTER);

    auto* text = quiet(line->make<Column>(4.0f));
    text->set_size_flags_h(SIZE_EXPAND_FILL);
    text->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* head = quiet(text->make<Row>(0.0f));
    auto* title = quiet(head->add(UI::heading(UI::upper(Progress::text(m, goal)), 22, done ? UI::WHITE : UI::INK)));
    title->set_name("Text_" + m.id);
    title->set_size_flags_v(SIZE_SHRINK_END);
    // Tiers count from 0, so the first round has no label and tier 1 reads ROUND 2.
    if (tier > 0) {
        auto* round = quiet(head->add(UI::label(fmt("  ROUND %d", static_cast<int>(tier + 1)), 20, UI::DIM)));
        round->set_name("Round_" + m.id);
        round->set_size_flags_v(SIZE_SHRINK_CENTER);
    }
    auto* bar = quiet(text->add(UI::bar(shown >= goal ? UI::GOLD : BLUE, 10)));
    bar->set_name("Bar_" + m.id);
    bar->set_max(static_cast<double>(goal));
    bar->set_value(static_cast<double>(shown));
    auto* count =
        quiet(text->add(UI::label(fmt("%lld / %lld", static_cast<long long>(shown), static_cast<long long>(goal)), 20,
                                  done ? UI::GOLD : UI::DIM)));
    count->set_name("Progress_" + m.id);

    auto* b = line->add(UI::button("", done ? UI::GOLD : UI::GREY, 20));
    b->set_name("Claim_" + m.id);
    b->set_min_size(Vec2(180, 64));
    b->set_size_flags_v(SIZE_SHRINK_CENTER);
    b->set_disabled(!done);
    // Everything laid over the button is made quiet, so a click on the words or the amount still
    // reaches the button.
    auto* inside = quiet(b->make<Column>(-2.0f));
    inside->set_size_flags_h(SIZE_SHRINK_CENTER);
    inside->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* word = quiet(inside->add(UI::heading(done ? "CLAIM" : "REWARD", 20, done ? UI::WHITE : UI::DIM)));
    word->set_align(HAlign::CENTER);
    auto* pay = quiet(inside->make<Row>(5.0f));
    pay->set_size_flags_h(SIZE_SHRINK_CENTER);
    // Without the coin image the amount stands alone.
    if (UI::icon("coin_heads")) quiet(pay->add(UI::icon_rect("coin_heads", 20)))->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* amount = quiet(pay->add(UI::label(std::to_string(Progress::reward(m, tier)), 20, UI::GOLD)));
    amount->set_name("Reward_" + m.id);
    amount->set_font(UI::title_font());
    amount->set_size_flags_v(SIZE_SHRINK_CENTER);
    const Mission* mp = &m;  // the table lives for the whole program
    // Claiming rebuilds the list, which discards the very row that holds this button; the deferred
    // free lets the handler return first.
    b->pressed.connect([this, mp] { claim(*mp); });
    return p;
}
