#include "loop/harness.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/theme.hpp"
#include "tree/widgets.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

ColorRect* rect(Node* parent, const char* name, Rect r, Rgba c, int z = 0) {
    ColorRect* n = parent->make<ColorRect>(c);
    n->set_name(name);
    n->set_rect(r);
    n->set_z(z);
    return n;
}

// Opens a screen holding one element with a tooltip and rests the pointer on `pointer`.
ColorRect* open_with_tooltip(Harness& h, Rect r, const char* tip, Vec2 pointer) {
    auto screen = std::make_unique<Node>();
    ColorRect* n = rect(screen.get(), "r", r, Rgba(1, 1, 1));
    n->set_tooltip(tip);
    h.open(std::move(screen));
    h.move_pointer(pointer);
    return n;
}

bool same_rgb(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST(Stage, DrawingOrderAndPointerPickingAgree) {
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto screen = std::make_unique<Node>();
    Node* s = screen.get();
    // Tree order alone: b over a. z lifts c (a child of a) above b; d has a lower z than b
    // but a higher one than its parent's order, and e sits under everything despite coming last.
    ColorRect* a = rect(s, "a", {100, 100, 400, 400}, Rgba(1, 0, 0));
    ColorRect* b = rect(s, "b", {300, 100, 400, 400}, Rgba(0, 1, 0), 5);
    ColorRect* c = rect(a, "c", {150, 50, 100, 100}, Rgba(0, 0, 1), 10);    // at 250..350, 150..250
    ColorRect* d = rect(b, "d", {-100, 250, 100, 100}, Rgba(1, 1, 0), -3);  // z 2, at 200..300, 350..450
    ColorRect* e = rect(s, "e", {0, 0, 1000, 1000}, Rgba(0.5f, 0.5f, 0.5f), -1);
    h.open(std::move(screen));
    h.render();

    struct Probe {
        Vec2 p;
        Node* top;
    };
    std::vector<Probe> probes = {{{150, 150}, a}, {{400, 300}, b}, {{320, 200}, c}, {{260, 400}, d},
                                 {{350, 400}, b}, {{50, 50}, e},   {{310, 160}, c}};
    for (auto& pr : probes) {
        Node* picked = h.stage().node_at(pr.p);
        EXPECT_EQ(picked, pr.top) << pr.p.x << "," << pr.p.y;
        Rgba px = h.pixel(static_cast<int>(pr.p.x), static_cast<int>(pr.p.y));
        EXPECT_TRUE(same_rgb(px, static_cast<ColorRect*>(pr.top)->color())) << pr.p.x << "," << pr.p.y;
    }
}

TEST(Stage, ModulateMultipliesDownTheTreeAndClippingHidesChildren) {
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto screen = std::make_unique<Node>();
    Node* holder = screen->make<Node>();
    holder->set_rect({0, 0, 200, 200});
    holder->set_modulate(Rgba(1, 0.5f, 1));
    holder->set_clip_children(true);
    ColorRect* inner = rect(holder, "inner", {100, 100, 300, 300}, Rgba(1, 1, 1));
    h.open(std::move(screen));
    h.render();
    EXPECT_TRUE(same_rgb(h.pixel(150, 150), Rgba(1, 0.5f, 1)));
    EXPECT_TRUE(same_rgb(h.pixel(250, 250), Rgba(0, 0, 0)));  // clipped away
    EXPECT_EQ(h.stage().node_at({250, 250}), nullptr);        // and not clickable there
    EXPECT_EQ(h.stage().node_at({150, 150}), inner);
}

TEST(Stage, AFullScreenCoverThatTakesThePointerStopsEveryClickBeneathIt) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Row* row = screen->make<Row>();
    row->set_position({100, 100});
    int presses = 0, hovers = 0;
    std::vector<Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        Button* b = row->make<Button>();
        b->set_min_size({120, 44});
        b->pressed.connect([&] { ++presses; });
        b->mouse_entered.connect([&] { ++hovers; });
        buttons.push_back(b);
    }
    h.open(std::move(screen));
    EXPECT_TRUE(h.press(buttons[0]));
    EXPECT_EQ(presses, 1);

    // The fade of a screen change: full screen, drawn above, taking the pointer.
    ColorRect* cover = h.stage().screen()->make<ColorRect>(Rgba(0, 0, 0, 0));
    cover->set_anchor(Anchor::FULL_RECT);
    cover->set_z(200);
    h.step();
    hovers = 0;
    for (Button* b : buttons) EXPECT_FALSE(h.press(b));
    h.stage().input(InputEvent::scroll({150, 120}, 1));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(hovers, 0);
    EXPECT_FALSE(buttons[0]->is_hovered());

    // The same cover transparent to the pointer lets clicks through.
    cover->set_mouse_filter(MouseFilter::IGNORE);
    h.step();
    EXPECT_TRUE(h.press(buttons[2]));
    EXPECT_EQ(presses, 2);
}

TEST(Stage, PassLetsTheElementBeneathHaveTheEventAndStopDoesNot) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* under = screen->make<Button>();
    under->set_rect({100, 100, 200, 100});
    ColorRect* chip = rect(screen.get(), "chip", {150, 120, 50, 50}, Rgba(1, 1, 1));
    chip->set_tooltip("a chip");
    int presses = 0;
    under->pressed.connect([&] { ++presses; });
    h.open(std::move(screen));

    chip->set_mouse_filter(MouseFilter::PASS);
    h.click_at({170, 140});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(chip->is_hovered());
    EXPECT_TRUE(under->is_hovered());

    chip->set_mouse_filter(MouseFilter::STOP);
    h.click_at({170, 140});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(under->is_hovered());
}

TEST(Stage, HoverEnterAndExitFollowThePointerAndAMovingElement) {
    Harness h;
    auto screen = std::make_unique<Node>();
    ColorRect* r = rect(screen.get(), "r", {100, 100, 100, 100}, Rgba(1, 1, 1));
    int enter = 0, exit = 0;
    r->mouse_entered.connect([&] { ++enter; });
    r->mouse_exited.connect([&] { ++exit; });
    h.open(std::move(screen));
    h.move_pointer({150, 150});
    h.move_pointer({160, 160});
    EXPECT_EQ(enter, 1);
    h.move_pointer({50, 50});
    EXPECT_EQ(exit, 1);
    // The element moves under a still pointer: the next frame notices.
    r->set_position({0, 0});
    h.step();
    EXPECT_EQ(enter, 2);
}

TEST(Stage, TooltipAppearsAfterItsDelayOverTheHoveredElementAndStaysOnScreen) {
    Harness h;
    open_with_tooltip(h, {1800, 1000, 120, 80}, "Tokens buy draws.\nFloors pay them.", {1900, 1070});
    int frames = 0;
    while (!h.stage().tooltip_visible() && frames < 600) {
        h.step();
        ++frames;
    }
    double delay = theme().tooltip_delay;
    EXPECT_NEAR(frames * h.step_seconds(), delay, 2.0 / 60.0);
    EXPECT_EQ(h.stage().tooltip_text(), "Tokens buy draws.\nFloors pay them.");
    Rect tr = h.stage().tooltip_rect();
    EXPECT_GE(tr.x, 0);
    EXPECT_LE(tr.right(), 1920);
    EXPECT_LE(tr.bottom(), 1080);
    EXPECT_GT(tr.h, 20);
    // Leaving hides it; coming back waits the whole delay again.
    h.move_pointer({10, 10});
    h.step();
    EXPECT_FALSE(h.stage().tooltip_visible());
    h.move_pointer({1850, 1040});
    h.step(3);
    EXPECT_FALSE(h.stage().tooltip_visible());
}

TEST(Stage, TooltipGoesWithTheElementItBelongsTo) {
    // Freed under a still pointer (cards rebuilt each turn), or gone with its screen: the tooltip
    // must not stay behind on the next screen.
    for (const bool change_screen : {false, true}) {
        Harness h;
        ColorRect* r = open_with_tooltip(h, {100, 100, 200, 100}, "Shrink Back", {150, 150});
        h.run_for(theme().tooltip_delay + 0.1);
        ASSERT_TRUE(h.stage().tooltip_visible());
        if (change_screen)
            h.stage().set_screen(std::make_unique<Node>());
        else
            r->queue_free();
        h.step(2);
        EXPECT_FALSE(h.stage().tooltip_visible()) << (change_screen ? "screen changed" : "element freed");
    }
}

struct KeyScreen : Node {
    std::vector<SDL_Keycode> keys;

protected:
    bool on_unhandled_key(const InputEvent& ev) override {
        keys.push_back(ev.key);
        return true;
    }
};

TEST(Stage, ScreenChangeHappensAtTheEndOfTheFrameAndKeysReachTheScreen) {
    Harness h;
    auto first = std::make_unique<KeyScreen>();
    KeyScreen* k = first.get();
    h.open(std::move(first));
    h.press_key(SDLK_SPACE);
    h.press_key(SDLK_a);
    EXPECT_EQ(k->keys, (std::vector<SDL_Keycode>{SDLK_SPACE, SDLK_a}));

    NodeRef old = k->weak();
    auto next = std::make_unique<Node>("next");
    h.stage().set_screen(std::move(next));
    EXPECT_TRUE(old);  // still there until the frame ends
    EXPECT_EQ(h.stage().screen(), k);
    h.step();
    EXPECT_FALSE(old);
    EXPECT_EQ(h.stage().screen()->name(), "next");
    EXPECT_EQ(h.stage().screen()->size(), (Vec2{1920, 1080}));
}

TEST(Stage, QueueFreeDefersTheRemovalToTheEndOfTheFrame) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>();
    b->set_rect({0, 0, 100, 50});
    NodeRef ref = b->weak();
    // A button that removes itself when pressed.
    b->pressed.connect([b] { b->queue_free(); });
    h.open(std::move(screen));
    h.press(b);
    EXPECT_TRUE(ref);
    h.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(h.stage().screen()->child_count(), 0u);
}

TEST(Stage, AButtonRebuiltInItsPressHandlerIsFoundAndPressedAgainAtOnce) {
    // A list that rebuilds itself when one of its buttons is pressed: the harness must find the
    // new button by name and by text in the same frame, not the one still waiting to be freed.
    Harness h;
    auto screen = std::make_unique<Node>();
    Node* list = screen->make<Node>("list");
    int presses = 0;
    std::function<void()> rebuild = [&] {
        for (const auto& c : list->children()) c->queue_free();
        Button* b = list->make<Button>("Again " + std::to_string(presses));
        b->set_name("again");
        b->set_rect({0, 0, 200, 60});
        b->pressed.connect([&] {
            ++presses;
            rebuild();
        });
    };
    rebuild();
    h.open(std::move(screen));
    ASSERT_TRUE(h.press("again"));
    EXPECT_EQ(presses, 1);
    Node* fresh = h.find("again");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->is_queued_for_deletion());
    EXPECT_EQ(h.find_text("Again 0"), nullptr);
    EXPECT_EQ(h.find_text("Again 1"), fresh);
    h.step();
    EXPECT_EQ(list->child_count(), 1u);
    EXPECT_EQ(list->child(0), fresh);
}

TEST(Stage, PlainHoldersIgnoreThePointerAndWidgetsChooseTheirOwn) {
    struct Case {
        const char* kind;
        std::unique_ptr<Node> node;
        MouseFilter want;
    };
    Case cases[] = {
        {"node", std::make_unique<Node>(), MouseFilter::IGNORE},
        {"row", std::make_unique<Row>(), MouseFilter::IGNORE},
        {"column", std::make_unique<Column>(), MouseFilter::IGNORE},
        {"grid", std::make_unique<Grid>(2), MouseFilter::IGNORE},
        {"margin", std::make_unique<Margin>(4, 4, 4, 4), MouseFilter::IGNORE},
        {"center", std::make_unique<Center>(), MouseFilter::IGNORE},
        {"label", std::make_unique<Label>("text"), MouseFilter::IGNORE},
        {"button", std::make_unique<Button>("OK"), MouseFilter::STOP},
        {"panel", std::make_unique<Panel>(), MouseFilter::STOP},
        {"scroll box", std::make_unique<ScrollBox>(), MouseFilter::STOP},
        {"colour rect", std::make_unique<ColorRect>(Rgba::white()), MouseFilter::STOP},
        {"image", std::make_unique<ImageRect>(), MouseFilter::PASS},
        {"bar", std::make_unique<ProgressBar>(), MouseFilter::PASS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.node->mouse_filter(), c.want);
    }
}

TEST(Stage, AHolderDrawnOverAButtonLeavesItTheClickTheCursorAndTheHover) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>("Go");
    b->set_rect({100, 100, 200, 80});
    b->set_cursor(Cursor::HAND);
    // A column of captions laid over the button, later in drawing order.
    Column* over = screen->make<Column>();
    over->set_rect({0, 0, 600, 400});
    over->set_z(5);
    over->add(std::make_unique<Label>("caption"));
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    h.open(std::move(screen));
    h.click_at({200, 140});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(h.stage().node_at({200, 140}), b);
    EXPECT_EQ(h.stage().cursor(), Cursor::HAND);
    EXPECT_TRUE(b->is_hovered());
    EXPECT_FALSE(over->is_hovered());
    // A holder that asks for the pointer (to show a tooltip) gets it back, and still lets it pass.
    over->set_mouse_filter(MouseFilter::PASS);
    h.move_pointer({200, 141});
    EXPECT_TRUE(over->is_hovered());
    h.click_at({200, 140});
    EXPECT_EQ(presses, 2);
}

Task after_a_frame(bool& done) {
    co_await next_frame();
    done = true;
}

TEST(Stage, TwoStagesInOneProcessShareNothing) {
    Harness a, b;
    Node* in_a = nullptr;
    Node* in_b = nullptr;
    Button* button_a = nullptr;
    Button* button_b = nullptr;
    for (auto [h, node, button] : {std::tuple{&a, &in_a, &button_a}, std::tuple{&b, &in_b, &button_b}}) {
        auto screen = std::make_unique<Node>();
        *node = screen->make<Node>("gone");
        *button = screen->make<Button>("OK");
        (*button)->set_rect({100, 100, 200, 80});
        h->open(std::move(screen));
    }
    // Each tree reaches its own stage; a tree on none reaches nothing.
    EXPECT_EQ(in_a->stage(), &a.stage());
    EXPECT_EQ(button_b->stage(), &b.stage());
    Node loose;
    EXPECT_EQ(loose.make<Node>()->stage(), nullptr);

    // Focus: keys on one stage leave the other's focus alone.
    a.stage().focus_by_keys(button_a);
    EXPECT_EQ(a.stage().focus(), button_a);
    EXPECT_EQ(b.stage().focus(), nullptr);
    b.click_at({150, 120});
    EXPECT_EQ(a.stage().focus(), button_a);

    // Frames: a wait for the next frame on one stage is not ended by the other's frames.
    bool done = false;
    in_b->start(after_a_frame(done));
    a.step(5);
    EXPECT_FALSE(done);
    b.step();
    EXPECT_TRUE(done);

    // Freeing: what one stage queued is freed by its own frame, not by the other's.
    NodeRef gone_b = in_b->weak();
    in_b->queue_free();
    a.step();
    EXPECT_TRUE(gone_b);
    b.step();
    EXPECT_FALSE(gone_b);

    // Tree changes count on the stage whose tree changed.
    const uint64_t va = a.stage().tree_version(), vb = b.stage().tree_version();
    a.stage().screen()->remove_child(in_a).reset();
    EXPECT_GT(a.stage().tree_version(), va);
    EXPECT_EQ(b.stage().tree_version(), vb);
    // And frame counts are each stage's own.
    EXPECT_NE(a.stage().frames(), b.stage().frames());
}

TEST(Stage, DisabledButtonTakesTheClickButIsNotPressed) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>();
    b->set_rect({0, 0, 100, 50});
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    b->set_disabled(true);
    h.open(std::move(screen));
    EXPECT_TRUE(h.press(b));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(b->state(), Button::DISABLED);
    b->set_disabled(false);
    h.press(b);
    EXPECT_EQ(presses, 1);
    // Press inside, release outside: no press.
    h.stage().input(InputEvent::move({50, 25}));
    h.stage().input(InputEvent::down({50, 25}));
    h.stage().input(InputEvent::move({500, 500}));
    h.stage().input(InputEvent::up({500, 500}));
    EXPECT_EQ(presses, 1);
}

TEST(Stage, CursorShapeFollowsTheElementUnderThePointer) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>();
    b->set_rect({0, 0, 100, 50});
    b->set_cursor(Cursor::HAND);
    Label* inside = b->make<Label>("go");  // transparent to the pointer: the button's cursor shows
    (void)inside;
    h.open(std::move(screen));
    h.move_pointer({50, 25});
    EXPECT_EQ(h.stage().cursor(), Cursor::HAND);
    h.move_pointer({500, 500});
    EXPECT_EQ(h.stage().cursor(), Cursor::ARROW);
}

TEST(Stage, ButtonContentChildrenFollowTheirSizeFlagsInsideTheBox) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>();
    StyleBox box;
    box.set_margin(10);
    b->set_all_boxes(box);
    b->set_rect({0, 0, 200, 100});
    ColorRect* icon = b->make<ColorRect>();
    icon->set_min_size({20, 20});
    icon->set_size_flags_h(SIZE_SHRINK_CENTER);
    icon->set_size_flags_v(SIZE_SHRINK_CENTER);
    h.open(std::move(screen));
    EXPECT_EQ(icon->rect(), (Rect{90, 40, 20, 20}));
    EXPECT_EQ(b->minimum_size(), (Vec2{40, 40}));
    // Content that took the pointer would stop the press; content of a button is made transparent.
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    icon->set_mouse_filter(MouseFilter::IGNORE);
    h.click_at({100, 50});
    EXPECT_EQ(presses, 1);
}

}  // namespace
