/*
 * Builds small trees of containers, runs a frame and compares the rectangles that layout gave the
 * children. Sizes, flags and minimum sizes are set first and results read after Screen::frame(),
 * because the stage does its layout within a frame. box() makes the leaf elements whose minimum
 * size, flags and stretch ratio drive each case. Expected rectangles are relative to the parent,
 * not to the screen.
 */
#include "tree/containers.hpp"
#include "tree/screen_stage.hpp"
#include "tree/widgets.hpp"

#include <gtest/gtest.h>

namespace {

Node* box(Node* parent, Vec2 min, unsigned h = SIZE_FILL, unsigned v = SIZE_FILL, float ratio = 1) {
    Node* n = parent->make<ColorRect>();
    n->set_min_size(min);
    n->set_size_flags_h(h);
    n->set_size_flags_v(v);
    n->set_stretch_ratio(ratio);
    return n;
}

// The first set_screen() on an empty stage takes effect at once, so screen() can be read on the
// next line. The stage owns the node; root is a plain pointer that is good only while stage lives.
struct Screen {
    Stage stage;
    Node* root;
    Screen() {
        stage.set_screen(std::make_unique<Node>());
        root = stage.screen();
    }
    void frame() { stage.frame(1.0 / 60.0); }
};

TEST(Layout, RowPacksChildrenWithSpacingAndExpandingChildrenShareTheRest) {
    Screen s;
    Row* row = s.root->make<Row>(10.0f);
    row->set_size({500, 40});
    Node* a = box(row, {50, 20});
    Node* b = box(row, {30, 10}, SIZE_EXPAND_FILL, SIZE_SHRINK_CENTER);
    Node* c = box(row, {30, 30}, SIZE_EXPAND_FILL, SIZE_FILL, 3);
    s.frame();
    // 500 - 50 - 2 * 10 = 430 shared 1 : 3.
    EXPECT_EQ(a->rect(), (Rect{0, 0, 50, 40}));
    EXPECT_EQ(b->position().x, 60);
    // An expanding child's share includes its minimum: 430 / 4 = 107.5, not 30 plus a part of what
    // remains after all the minimums. The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(b->size().x, 107.5f, 1.0f);
    EXPECT_EQ(b->size().y, 10);  // shrink-centre keeps its minimum height, centred
    // Centred in the row's height: (40 - 10) / 2 = 15.
    EXPECT_EQ(b->position().y, 15);
    EXPECT_NEAR(c->size().x, 322.5f, 1.0f);
    EXPECT_EQ(c->position().x + c->size().x, 500);
    // Widths add up with the gaps, 50 + 30 + 30 + 2 * 10, while the height is that of the tallest
    // child.
    EXPECT_EQ(row->minimum_size(), (Vec2{130, 30}));
}

TEST(Layout, AnExpandingChildNeverDropsBelowItsMinimum) {
    Screen s;
    Column* col = s.root->make<Column>(0.0f);
    col->set_size({100, 300});
    Node* big = box(col, {10, 250}, SIZE_FILL, SIZE_EXPAND_FILL);
    Node* small = box(col, {10, 0}, SIZE_FILL, SIZE_EXPAND_FILL);
    s.frame();
    // An equal share would be 150; the big one keeps 250 and the other gets what is left.
    EXPECT_EQ(big->size().y, 250);
    EXPECT_EQ(small->rect(), (Rect{0, 250, 100, 50}));
}

TEST(Layout, ContainerGrowsToItsChildrenAndAlignsPackedOnes) {
    Screen s;
    Row* row = s.root->make<Row>(4.0f);
    row->set_alignment(Align::END);
    box(row, {20, 10});
    Node* last = box(row, {30, 12});
    row->set_size({10, 10});  // too small: layout grows it to its minimum
    s.frame();
    // 20 + 4 + 30 = 54 wide, and 12 high for the taller child.
    EXPECT_EQ(row->size(), (Vec2{54, 12}));
    row->set_size({100, 12});
    s.frame();
    EXPECT_EQ(last->position().x + last->size().x, 100);
    // Neither child expands, so the 46 spare pixels go before the first one and the last starts at
    // 100 - 30.
    EXPECT_EQ(last->position().x, 70);
}

TEST(Layout, GridColumnsTakeTheirWidestCellAndExpandingColumnsShareTheRest) {
    Screen s;
    // Children fill the grid row by row, so the five cells give c0, c1, c2 and then d0, d1 beneath
    // the first two.
    Grid* g = s.root->make<Grid>(3);
    g->set_spacing(5, 7);
    g->set_size({400, 100});
    Node* c0 = box(g, {40, 10});
    Node* c1 = box(g, {20, 30}, SIZE_EXPAND_FILL);
    Node* c2 = box(g, {10, 10});
    Node* d0 = box(g, {60, 5});
    Node* d1 = box(g, {10, 5});
    s.frame();
    // Column minimums are 60 (from d0), 20 (from c1) and 10, plus two gaps of 5; row minimums are
    // 30 and 5, plus one gap of 7.
    EXPECT_EQ(g->minimum_size(), (Vec2{60 + 20 + 10 + 10, 30 + 5 + 7}));
    EXPECT_EQ(c0->rect(), (Rect{0, 0, 60, 30}));
    // One expanding cell is enough to make its whole column expand, although d1 below it does not
    // ask for it.
    EXPECT_EQ(c1->rect(), (Rect{65, 0, 400 - 60 - 10 - 10, 30}));
    EXPECT_EQ(c2->position().x, 400 - 10);
    // The second row starts at 30 + 7. With no cell expanding vertically the rows keep their
    // minimum heights, and the rest of the 100 stays empty.
    EXPECT_EQ(d0->rect(), (Rect{0, 37, 60, 5}));
    EXPECT_EQ(d1->position(), (Vec2{65, 37}));
}

TEST(Layout, MarginCentrePanelAndAnchors) {
    Screen s;
    Margin* m = s.root->make<Margin>(10, 20, 30, 40);
    m->set_anchor(Anchor::FULL_RECT);
    Center* c = m->make<Center>();
    Node* inner = box(c, {100, 50});
    Panel* p = s.root->make<Panel>();
    StyleBox pb;
    pb.set_margin(6);
    p->set_box(pb);
    Node* pc = box(p, {20, 10});
    Node* centred = s.root->make<ColorRect>();
    centred->set_min_size({200, 100});
    centred->set_anchor(Anchor::CENTER);
    s.frame();
    EXPECT_EQ(m->rect(), (Rect{0, 0, 1920, 1080}));
    // The margins run left, top, right, bottom: 1920 - 10 - 30 = 1880 and 1080 - 20 - 40 = 1020.
    EXPECT_EQ(c->rect(), (Rect{10, 20, 1880, 1020}));
    // Measured inside the Center, not the screen: (1880 - 100) / 2 = 890 and (1020 - 50) / 2 =
    // 485.
    EXPECT_EQ(inner->rect(), (Rect{890, 485, 100, 50}));
    // The panel was given no size, so it grows to its child plus the box margin of 6 on both
    // sides: 20 + 12 by 10 + 12.
    EXPECT_EQ(p->size(), (Vec2{32, 22}));
    EXPECT_EQ(pc->rect(), (Rect{6, 6, 20, 10}));
    EXPECT_EQ(centred->rect(), (Rect{860, 490, 200, 100}));
}

TEST(Layout, HiddenChildrenTakeNoRoom) {
    Screen s;
    Row* row = s.root->make<Row>(10.0f);
    Node* a = box(row, {50, 20});
    Node* b = box(row, {50, 20});
    Node* c = box(row, {50, 20});
    s.frame();
    EXPECT_EQ(c->position().x, 120);
    b->hide();
    s.frame();
    // The hidden child's gap goes with it: 50 + 10 + 50.
    EXPECT_EQ(row->minimum_size().x, 110);
    EXPECT_EQ(c->position().x, 60);
    (void)a;
}

TEST(Layout, RunsOnlyWhenSomethingChanged) {
    Screen s;
    Column* col = s.root->make<Column>();
    for (int i = 0; i < 20; ++i) {
        Row* r = col->make<Row>();
        for (int j = 0; j < 5; ++j) box(r, {10, 10});
    }
    s.frame();
    EXPECT_GT(s.stage.last_layout_count(), 0);
    s.frame();
    EXPECT_EQ(s.stage.last_layout_count(), 0);
    // Moving an element is no layout work; a new minimum size is, up its chain only.
    col->child(3)->child(2)->set_position({500, 500});
    s.frame();
    EXPECT_EQ(s.stage.last_layout_count(), 0);
    col->child(3)->child(2)->set_min_size({40, 10});
    s.frame();
    EXPECT_GT(s.stage.last_layout_count(), 0);
    // Four children stand before this one, with widths 10, 10, 40 and 10, and each is followed by
    // a gap of 8, which the row uses when made without a spacing.
    EXPECT_EQ(col->child(3)->child(4)->position().x, 10 + 10 + 40 + 10 + 8 * 4);
    s.frame();
    EXPECT_EQ(s.stage.last_layout_count(), 0);
}

TEST(Layout, ScrollBoxScrollsItsContentByWheelAndByTheBar) {
    Screen s;
    ScrollBox* sb = s.root->make<ScrollBox>();
    sb->set_position({100, 100});
    sb->set_size({300, 200});
    Column* content = sb->make<Column>(0.0f);
    for (int i = 0; i < 10; ++i) box(content, {50, 100});
    s.frame();
    // Ten boxes of 100 without spacing make 1000 of content in a 200 high view, which leaves 800
    // to scroll.
    EXPECT_EQ(sb->max_scroll(), 800);
    EXPECT_EQ(content->size().x, 300 - 10);  // room left for the bar
    s.stage.input(InputEvent::move({200, 200}));
    s.stage.input(InputEvent::scroll({200, 200}, -1));
    EXPECT_GT(sb->scroll(), 0);
    // No frame runs between the wheel event and this check, so scrolling must move the content at
    // once rather than wait for layout.
    EXPECT_EQ(content->position().y, -sb->scroll());
    // Drag the grabber from the top to the bottom of the track.
    sb->set_scroll(0);
    s.frame();
    // The box spans x 100 to 400 and the bar takes the last 10, so 395 lies on it; y 105 is just
    // below the top, where the grabber sits at scroll 0.
    s.stage.input(InputEvent::move({395, 105}));
    s.stage.input(InputEvent::down({395, 105}));
    // Far below the box, whose bottom is at 300: the drag goes on outside it and the scroll stops
    // at its maximum.
    s.stage.input(InputEvent::move({395, 600}));
    s.stage.input(InputEvent::up({395, 600}));
    EXPECT_EQ(sb->scroll(), 800);
}

}  // namespace
