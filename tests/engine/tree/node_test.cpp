/*
 * Exercises nodes mostly without a running stage: ownership, deferred freeing, lookup by name,
 * moves between parents and transforms, then the translation of SDL events and their way through
 * MainLoop to the stage. Parents own their children, so the raw pointers from make() are good only
 * while the tree holds the node, and weak handles are what the tests ask after a node has gone.
 * With no frame to do it, the tests on bare trees call free_queued() themselves.
 */
#include "tree/node.hpp"
#include "loop/main_loop.hpp"
#include "platform/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Node, ParentsOwnChildrenAndWeakHandlesSeeThemGo) {
    auto root = std::make_unique<Node>("root");
    Node* a = root->make<Node>("a");
    Node* b = a->make<Node>("b");
    Weak<Node> wa = a->weak(), wb = b->weak();
    EXPECT_EQ(root->find("b"), b);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(b->root(), root.get());
    // Destroying the root takes the whole tree along. From here a and b dangle, so only the weak
    // handles may be asked.
    root.reset();
    EXPECT_FALSE(wa);
    EXPECT_FALSE(wb);
    EXPECT_EQ(wb.get(), nullptr);
}

TEST(Node, QueueFreeWaitsForTheFlushAndFreesTheSubtree) {
    Node root;
    Node* a = root.make<Node>("a");
    Node* b = a->make<Node>("b");
    Weak<Node> wb = b->weak();
    a->queue_free();
    b->queue_free();  // already going with its parent: freed once
    EXPECT_TRUE(wb);
    // Queueing only marks the node; it keeps its place among the children until the flush.
    EXPECT_EQ(root.child_count(), 1u);
    root.free_queued();
    EXPECT_FALSE(wb);
    EXPECT_EQ(root.child_count(), 0u);
}

TEST(Node, LookupsByNameSkipNodesQueuedForDeletionAndWhatTheyHold) {
    // root ─ panel("card") ─ label("title")        panel is queued, then a new card is built
    //      └ fresh("card") ─ label("title")
    struct Case {
        const char* name;
        bool from_root;    // searched from the root, or from the queued node itself
        const char* want;  // "fresh", "fresh_title" or "" for none
    };
    const Case cases[] = {
        {"card", true, "fresh"},         // the old card is passed over for the new one
        {"title", true, "fresh_title"},  // so is everything inside the old card
        {"card", false, ""},             // a queued node does not find even itself
        {"title", false, ""},
        {"missing", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.from_root ? " from the root" : " from the queued card"));
        Node root("root");
        Node* old_card = root.make<Node>("card");
        old_card->make<Node>("title");
        // The old card stays the first child with this name, so a search that ignored the mark
        // would return it instead of the new one.
        old_card->queue_free();
        Node* fresh = root.make<Node>("card");
        Node* fresh_title = fresh->make<Node>("title");
        Node* from = c.from_root ? &root : old_card;
        // Turns the name in the table into this round's pointer, since the nodes are built anew
        // for each case; any other text means that nothing should be found.
        Node* want = std::string_view(c.want) == "fresh"         ? fresh
                     : std::string_view(c.want) == "fresh_title" ? fresh_title
                                                                 : nullptr;
        EXPECT_EQ(from->find(c.name), want);
        root.free_queued();
    }
}

TEST(Node, RemovedChildCanBeAddedElsewhereAndMovedAmongSiblings) {
    Node left, right;
    Node* x = left.make<Node>("x");
    Node* y = right.make<Node>("y");
    // remove_child() hands over ownership and add() takes it, so the node keeps its address and x
    // stays good. Dropping the returned pointer would destroy the node.
    right.add(left.remove_child(x));
    EXPECT_EQ(left.child_count(), 0u);
    EXPECT_EQ(x->parent(), &right);
    // x was added behind y; moving it to index 0 pushes y to 1.
    right.move_child(x, 0);
    EXPECT_EQ(right.child(0), x);
    EXPECT_EQ(right.child(1), y);
    EXPECT_EQ(x->index_in_parent(), 0);
    EXPECT_EQ(left.remove_child(y), nullptr);  // not its child
}

TEST(Node, TransformsPivotAndRoundTripThroughLocalSpace) {
    Node root;
    Node* a = root.make<Node>();
    a->set_position({100, 50});
    a->set_size({40, 20});
    a->set_pivot({20, 20});
    a->set_scale({2, 2});
    // The pivot stays in place: (20, 20) local is (120, 70) on screen at any scale.
    EXPECT_EQ(a->to_global({20, 20}), (Vec2{120, 70}));
    // Points scale about the pivot: position + pivot + scale * (point - pivot), so x is 100 + 20 +
    // 2 * (0 - 20) = 80 and y is 50 + 20 + 2 * (0 - 20) = 30.
    EXPECT_EQ(a->to_global({0, 0}), (Vec2{80, 30}));
    a->set_rotation(0.5f);
    // With rotation and scale both set, to_local() must undo the two together with the pivot; the
    // tolerance covers float rounding.
    Vec2 p = a->to_local(a->to_global({7, 3}));
    EXPECT_NEAR(p.x, 7, 1e-3);
    EXPECT_NEAR(p.y, 3, 1e-3);
}

TEST(Node, TimersTweensAndTasksDieWithTheirNode) {
    auto n = std::make_unique<Node>();
    bool fired = false;
    n->after(0.1, [&] { fired = true; });
    Tween& t = n->create_tween();
    // The weak reference expires only when no shared owner of the tween is left, so it shows that
    // the node held the last one.
    TweenRef ref = t.weak_from_this();
    t.interval(1.0);
    n.reset();
    EXPECT_TRUE(ref.expired());
    // No time has passed, so this checks that destroying a pending timer does not run its
    // callback.
    EXPECT_FALSE(fired);
}

TEST(Input, KeyRepeatsAreNotInputAndMouseEventsKeepTheirPositions) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.repeat = 1;
    InputEvent out;
    EXPECT_FALSE(input_from_sdl(e, out));
    // SDL sets repeat on the key-down events it sends while a key is held; the first press has 0,
    // and only that one counts as input.
    e.key.repeat = 0;
    // Asserted rather than expected, as out is worth reading only when the event was accepted.
    ASSERT_TRUE(input_from_sdl(e, out));
    EXPECT_EQ(out.type, InputType::KEY_DOWN);
    EXPECT_EQ(out.key, SDLK_SPACE);
    e.type = SDL_KEYUP;
    EXPECT_FALSE(input_from_sdl(e, out));  // keys count only when pressed

    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_RIGHT;
    m.button.x = 640;
    m.button.y = 360;
    ASSERT_TRUE(input_from_sdl(m, out));
    EXPECT_EQ(out.type, InputType::POINTER_DOWN);
    EXPECT_EQ(out.button, BUTTON_RIGHT);
    EXPECT_EQ(out.screen_pos, (Vec2{640, 360}));
}

TEST(MainLoop, QuitEventEndsTheLoopAndPointerMovesReachTheStage) {
    Stage stage;
    auto root = std::make_unique<Node>();
    stage.set_screen(std::move(root));
    // The stage is all that handle_event() needs for these two events, so the other arguments can
    // be null and the loop itself is never run.
    MainLoop loop(nullptr, nullptr, stage);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 200;
    EXPECT_TRUE(loop.handle_event(e));
    EXPECT_EQ(stage.pointer(), (Vec2{300, 200}));
    // SDL_Event is a union, so it is cleared to keep the motion fields from lingering under the
    // new type.
    e = SDL_Event{};
    e.type = SDL_QUIT;
    // The return value tells whether the loop should go on: true for the move above, false for
    // quit.
    EXPECT_FALSE(loop.handle_event(e));
}

}  // namespace
