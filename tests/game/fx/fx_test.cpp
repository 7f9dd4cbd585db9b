/*
 * Tests the effects object from recipes down to single shapes. play() and hit() start drawn
 * effects, sounds, shake, flash and hitstop; the tests read these back from the rig's recorders
 * and the layer's children, then step frames to watch them fade and disappear. Some tests swap the
 * drawn effects for recorders to see just which names a recipe asks for and with what options.
 * Others write small images or sound files to a temporary folder before the lookup that should
 * find them, since a failed image lookup is remembered.
 */
#include "fx/fx.hpp"

#include "art/image.hpp"
#include "art/png_write.hpp"
#include "fx/sfx.hpp"
#include "fx_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

/// Replaces every drawn effect with one that only notes its name and options.
struct Recorded {
    // Filled together with opts, so the same index in both belongs to one played effect.
    std::vector<std::string> names;
    std::vector<FxOpts> opts;
    void install(Fx& fx) {
        for (auto name : FxRecipes::DRAWN) {
            std::string n(name);
            // The callback captures this, so the recorder has to be alive whenever an effect is
            // played.
            fx.register_effect(n, [this, n](Node&, Vec2, const FxOpts& o) {
                names.push_back(n);
                opts.push_back(o);
            });
        }
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(FxRecipe, CriticalSlashPlaysSlashThenCritWithMergedShake) {
    FxRig rig;
    Recorded rec;
    rec.install(*rig.fx);
    FxOpts o;
    o.crit = true;
    o.color = Rgba::hex("e5383b");
    rig.fx->hit("slash", {400, 300}, o);

    EXPECT_EQ(rec.names, (Names{"slash", "sparks", "crit_burst"}));
    for (const auto& got : rec.opts) EXPECT_EQ(got.color, o.color);
    EXPECT_EQ(rig.sounds, (Names{"hit_slash", "crit"}));
    // Shakes do not add up: the slash's 5 gives way to the larger 12 of the critical hit. No frame
    // has run yet, so nothing has decayed.
    EXPECT_DOUBLE_EQ(rig.fx->shake_amplitude(), 12.0);
    // One entry means one hitstop, and it belongs to the critical part; a plain slash leaves the
    // time scale alone.
    EXPECT_EQ(rig.scales, (std::vector<double>{0.05}));
    EXPECT_EQ(rig.fx->hitstops_pending(), 1);
    EXPECT_FLOAT_EQ(rig.fx->flash_rect().modulate().a, 0.35f);
    EXPECT_EQ(rig.fx->flash_rect().modulate().r, 1.0f);
}

TEST(FxRecipe, HitPicksTheRecipeOfItsDamageType) {
    const struct {
        const char* dtype;
        Names effects;
        const char* sound;
        double shake;
    } cases[] = {
        {"slash", {"slash", "sparks"}, "hit_slash", 5},  {"pierce", {"pierce", "sparks"}, "hit_pierce", 4},
        {"blunt", {"impact", "shards"}, "hit_blunt", 8}, {"fire", {"impact", "shards"}, "hit_blunt", 8},
        {"", {"impact", "shards"}, "hit_blunt", 8},
    };
    // The last two cases, an unlisted type and an empty one, fall back to the blunt recipe. A new
    // rig per case keeps a stronger shake from hiding the next, weaker one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dtype);
        FxRig rig;
        Recorded rec;
        rec.install(*rig.fx);
        rig.fx->hit(c.dtype, {0, 0});
        EXPECT_EQ(rec.names, c.effects);
        EXPECT_EQ(rig.sounds, (Names{c.sound}));
        EXPECT_DOUBLE_EQ(rig.fx->shake_amplitude(), c.shake);
        EXPECT_TRUE(rig.scales.empty());
        EXPECT_EQ(rig.fx->flash_rect().modulate().a, 0.0f);
    }
}

TEST(FxRecipe, RecipesWithoutShakeOrFlashLeaveTheScreenAlone) {
    const struct {
        const char* name;
        Names effects;
        double shake;
        float flash;
        bool hitstop;
    } cases[] = {
        {"stagger", {"shards", "ring"}, 10, 0, true},
        {"ego", {"ego_burst"}, 6, 0.55f, false},
        {"die", {"ink_burst", "shards"}, 6, 0, false},
        {"heal", {"motes"}, 0, 0, false},
        {"bleed", {"drops"}, 0, 0, false},
        {"clash_win", {"ring"}, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FxRig rig;
        Recorded rec;
        rec.install(*rig.fx);
        // A zero in the table means that the recipe must leave that part of the screen untouched.
        // The sound carries the recipe's own name in these cases.
        rig.fx->play(c.name, {10, 10});
        EXPECT_EQ(rec.names, c.effects);
        EXPECT_EQ(rig.sounds, (Names{c.name}));
        EXPECT_DOUBLE_EQ(rig.fx->shake_amplitude(), c.shake);
        EXPECT_EQ(rig.fx->shaking(), c.shake > 0);
        EXPECT_FLOAT_EQ(rig.fx->flash_rect().modulate().a, c.flash);
        EXPECT_EQ(rig.fx->hitstops_pending(), c.hitstop ? 1 : 0);
    }
    // The E.G.O flash is black, the critical one white.
    FxRig rig;
    rig.fx->play("ego", {0, 0});
    EXPECT_EQ(rig.fx->flash_rect().modulate().r, 0.0f);
}

TEST(FxRegistry, HasKnowsRecipesEffectsAndModules) {
    FxRig rig;
    EXPECT_TRUE(rig.fx->has("bleed"));
    EXPECT_TRUE(rig.fx->has("burn"));
    EXPECT_TRUE(rig.fx->has("ring"));
    EXPECT_FALSE(rig.fx->has("rupture"));
    EXPECT_FALSE(rig.fx->has("poise"));

    int calls = 0;
    // Modules are registered on the class, not on one object, so a rig that already exists finds
    // it by name at the next lookup. The callback refers to locals of this test, so it has to be
    // removed before the test ends.
    Fx::add_module("rupture", [&](Node& layer, Vec2 pos, const FxOpts&) {
        ++calls;
        layer.make<Node>("RuptureMark")->set_position(pos);
    });
    EXPECT_TRUE(rig.fx->has("rupture"));
    rig.fx->play("rupture", {5, 6});
    EXPECT_EQ(calls, 1);
    ASSERT_NE(rig.fx->layer().find("RuptureMark"), nullptr);
    EXPECT_EQ(rig.fx->layer().find("RuptureMark")->position(), Vec2(5, 6));

    // Played once, the module stays registered under its name.
    Fx::remove_module("rupture");
    EXPECT_TRUE(rig.fx->has("rupture"));
    rig.fx->play("rupture", {0, 0});
    // The first play copied the module into this rig's own effects, which is why it still runs
    // after removal while a fresh rig knows nothing of it.
    EXPECT_EQ(calls, 2);
    FxRig fresh;
    EXPECT_FALSE(fresh.fx->has("rupture"));
}

TEST(FxRegistry, TheDrawnEffectsAreRegisteredInOrder) {
    FxRig rig;
    const Names want = {"slash",      "pierce",    "impact",          "sparks", "shards", "clash_spark", "ring",
                        "crit_burst", "ink_burst", "afterimage_ring", "motes",  "drops",  "embers",      "ego_burst"};
    EXPECT_EQ(rig.fx->effect_names(), want);
    rig.fx->register_effect("ring", [](Node&, Vec2, const FxOpts&) {});
    rig.fx->register_effect("rupture", [](Node&, Vec2, const FxOpts&) {});
    // Fourteen drawn effects plus rupture make 15: registering ring a second time swaps its
    // callback and keeps its place, while a new name goes to the end.
    EXPECT_EQ(rig.fx->effect_names().size(), 15u);
    EXPECT_EQ(rig.fx->effect_names().back(), "rupture");
}

TEST(FxRegistry, UnknownNamesDrawAndSoundNothing) {
    FxRig rig;
    rig.fx->play("rupture", {0, 0});
    rig.fx->play("", {0, 0});
    EXPECT_EQ(rig.fx->layer().child_count(), 0u);
    EXPECT_TRUE(rig.sounds.empty());
    EXPECT_FALSE(rig.fx->shaking());
}

TEST(FxRegistry, RegisterReplacesAnEffectForEveryRecipeUsingIt) {
    FxRig rig;
    int rings = 0;
    rig.fx->register_effect("ring", [&](Node&, Vec2, const FxOpts&) { ++rings; });
    rig.fx->play("guard", {0, 0});
    rig.fx->play("clash_win", {0, 0});
    EXPECT_EQ(rings, 2);
    // The replacement draws nothing, so an empty layer shows that the built-in ring was not drawn
    // beside it.
    EXPECT_EQ(rig.fx->layer().child_count(), 0u);
}

TEST(FxReduced, TonesDownShakeHitstopFlashAndParticles) {
    FxRig rig;
    rig.fx->reduced = true;
    rig.screen->set_position({100, 50});
    rig.fx->shake(10);
    EXPECT_NEAR(rig.fx->shake_amplitude(), 3.0, 1e-9);
    // Offsets are random, so the limit is tried many times. The 18 frames at the end of each round
    // let the old shake die down before a new one starts.
    for (int i = 0; i < 200; ++i) {
        // Every first frame of a fresh shake stays within 3 pixels on each axis.
        rig.step();
        const Vec2 p = rig.screen->position();
        EXPECT_LE(std::fabs(p.x - 100), 3.0f);
        EXPECT_LE(std::fabs(p.y - 50), 3.0f);
        rig.run(0.3);
        rig.fx->shake(10);
    }

    rig.fx->hitstop(0.1);
    EXPECT_TRUE(rig.scales.empty());
    EXPECT_EQ(rig.fx->hitstops_pending(), 0);

    rig.fx->play("crit", {0, 0});
    EXPECT_TRUE(rig.scales.empty());
    // The critical flash of 0.35 is cut to 0.4 of its strength: 0.35 * 0.4 = 0.14.
    EXPECT_NEAR(rig.fx->flash_rect().modulate().a, 0.14f, 1e-6);

    FxRig sparks, shards;
    sparks.fx->reduced = shards.fx->reduced = true;
    sparks.fx->play("sparks", {0, 0});
    shards.fx->play("shards", {0, 0});
    // Half of the full counts of 12 and 10, which the next test checks.
    EXPECT_EQ(sparks.shapes(), 6u);
    EXPECT_EQ(shards.shapes(), 5u);
}

TEST(FxReduced, FullEffectsEmitEveryParticle) {
    FxRig sparks, shards;
    sparks.fx->play("sparks", {0, 0});
    shards.fx->play("shards", {0, 0});
    EXPECT_EQ(sparks.shapes(), 12u);
    EXPECT_EQ(shards.shapes(), 10u);
}

TEST(FxShake, OverlappingShakesMergeAroundTheFirstOrigin) {
    FxRig rig;
    rig.screen->set_position({13.5f, -7.25f});
    rig.fx->shake(10);
    rig.step();
    // One frame keeps 0.82 of the amplitude, so 10 becomes 8.2.
    EXPECT_NEAR(rig.fx->shake_amplitude(), 8.2, 1e-9);
    EXPECT_NE(rig.screen->position(), Vec2(13.5f, -7.25f));

    rig.fx->shake(4);  // smaller than what is left: no change
    EXPECT_NEAR(rig.fx->shake_amplitude(), 8.2, 1e-9);
    EXPECT_EQ(rig.fx->shake_origin(), Vec2(13.5f, -7.25f));

    for (int i = 0; i < 8; ++i) rig.step();
    const double left = rig.fx->shake_amplitude();
    // Nine frames in, about 10 * 0.82^9 = 1.68 is left, so the same shake of 4 that was ignored
    // before now wins.
    ASSERT_LT(left, 4.0);
    rig.fx->shake(4);  // now larger than what is left
    EXPECT_DOUBLE_EQ(rig.fx->shake_amplitude(), 4.0);
    // The origin is still the resting place from before the first shake. Taking the shaken
    // position instead would make the screen drift with each overlap.
    EXPECT_EQ(rig.fx->shake_origin(), Vec2(13.5f, -7.25f));

    rig.run(1.0);
    EXPECT_FALSE(rig.fx->shaking());
    EXPECT_EQ(rig.screen->position(), Vec2(13.5f, -7.25f));
}

TEST(FxShake, DecaysPerFrameSoSlowedTimeStretchesIt) {
    FxRig rig;
    rig.fx->shake(10, 0.25);
    for (int i = 0; i < 5; ++i) rig.step(0.001);  // frames of a hitstop: barely any game time
    // Amplitude falls per frame and the duration runs on game time: five frames leave about 3.71
    // of 10, yet use up just 0.005 of the 0.25 seconds.
    EXPECT_NEAR(rig.fx->shake_amplitude(), 10 * std::pow(0.82, 5), 1e-9);
    EXPECT_NEAR(rig.fx->shake_time_left(), 0.245, 1e-9);
    EXPECT_TRUE(rig.fx->shaking());
}

TEST(FxShake, ARemovedScreenEndsTheShakeAndTheNextUsesTheNewScreen) {
    FxRig rig;
    rig.fx->shake(10, 1.0);
    rig.step();
    // The new node is built while the old one still exists, so the two cannot share an address and
    // the change of screen can be told from the pointer.
    rig.screen = std::make_unique<Node>("Next");
    rig.screen->set_position({3, 4});
    rig.step();
    EXPECT_FALSE(rig.fx->shaking());
    EXPECT_EQ(rig.fx->shake_amplitude(), 0.0);

    rig.fx->shake(6);
    EXPECT_EQ(rig.fx->shake_origin(), Vec2(3, 4));
    rig.run(0.5);
    EXPECT_EQ(rig.screen->position(), Vec2(3, 4));
}

TEST(FxShake, NoScreenMeansNoShake) {
    FxRig rig;
    rig.screen.reset();
    rig.fx->shake(10);
    EXPECT_FALSE(rig.fx->shaking());
    // Stepping without a screen must work too, as the root hook returns null here.
    rig.step();
}

TEST(FxHitstop, RunsOnRealTimeAndTheFirstToEndRestoresFullSpeed) {
    FxRig rig;
    rig.fx->hitstop(0.1);
    rig.step(0.5, 0.05);  // game time does not count
    EXPECT_EQ(rig.scales, (std::vector<double>{0.05}));
    rig.fx->hitstop(0.1);
    // The first hitstop has now had its 0.1 real seconds and sets full speed, although the second
    // still has 0.05 to go. The game time of 0.0025 is what 0.05 real seconds amount to at a scale
    // of 0.05.
    rig.step(0.0025, 0.05);
    EXPECT_EQ(rig.scales, (std::vector<double>{0.05, 0.05, 1.0}));
    EXPECT_EQ(rig.fx->hitstops_pending(), 1);
    rig.step(0.0025, 0.05);
    EXPECT_EQ(rig.scales.back(), 1.0);
    EXPECT_EQ(rig.fx->hitstops_pending(), 0);
}

TEST(FxFlash, FadesOutOverItsTime) {
    FxRig rig;
    rig.fx->flash(Rgba(1, 0.9f, 0.6f, 0.25f), 0.4);
    EXPECT_FLOAT_EQ(rig.fx->flash_rect().modulate().a, 0.25f);
    EXPECT_FLOAT_EQ(rig.fx->flash_rect().modulate().g, 0.9f);
    rig.run(0.2);
    // Half of the 0.4 seconds has passed, so half of the starting alpha 0.25 is left.
    EXPECT_NEAR(rig.fx->flash_rect().modulate().a, 0.125f, 0.01f);
    rig.run(0.25);
    EXPECT_EQ(rig.fx->flash_rect().modulate().a, 0.0f);
}

TEST(FxEffects, EveryEffectAndRecipeRemovesItsShapes) {
    FxRig rig;
    for (auto name : FxRecipes::DRAWN) {
        SCOPED_TRACE(std::string(name));
        rig.fx->play(std::string(name), {500, 500});
        // Without this check an effect that drew nothing would pass the removal check below.
        EXPECT_GT(rig.fx->layer().child_count(), 0u);
        rig.run(1.5);
        EXPECT_EQ(rig.fx->layer().child_count(), 0u);
    }
    // Starts the recipes on top of one another, so that removal is also tested with their shapes
    // mixed on the layer.
    for (const auto& r : FxRecipes::all()) rig.fx->play(r.name, {200, 200});
    rig.run(2.0);
    EXPECT_EQ(rig.fx->layer().child_count(), 0u);
}

TEST(FxEffects, SlashAndThrustFaceTheirDirection) {
    FxRig right, left;
    FxOpts o;
    o.dir = -1;
    right.fx->play("pierce", {300, 300});
    left.fx->play("pierce", {300, 300}, o);
    right.run(0.1);
    left.run(0.1);
    // This name draws the thrust's three shapes alone; the sparks of a pierce hit do not come with
    // it.
    ASSERT_EQ(right.shapes(), 3u);
    ASSERT_EQ(left.shapes(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The thrust has moved 30 pixels from its start at 300, to the right by default and to the
        // left with dir -1. The negative x scale mirrors the shape as well.
        EXPECT_FLOAT_EQ(right.fx->layer().child(i)->position().x, 330);
        EXPECT_FLOAT_EQ(left.fx->layer().child(i)->position().x, 270);
        EXPECT_FLOAT_EQ(left.fx->layer().child(i)->scale().x, -1.1f);
    }
}

TEST(FxSprite, ImagesAreAdditiveMirroredAndReplaceTheShapes) {
    TempDataDir dir;
    std::filesystem::create_directories(dir.path / "art/fx/sprites");
    Image img(16, 16);
    img.fill({255, 200, 100, 255});
    ASSERT_TRUE(PngWrite::save(img, (dir.path / "art/fx/sprites/slash_arc.png").string()));
    ASSERT_TRUE(PngWrite::save(img, (dir.path / "art/fx/sprites/blood.png").string()));

    FxRig rig(dir.path.string());
    FxOpts o;
    o.dir = -1;
    o.scale = 2;
    rig.fx->play("slash", {100, 100}, o);
    ASSERT_EQ(rig.sprites(), 1u);
    EXPECT_EQ(rig.shapes(), 0u);
    auto* s = dynamic_cast<FxSprite*>(rig.fx->layer().child(0));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->additive);
    // With an option scale of 2 the image grows from 0.7 to 1.5. Direction -1 flips the sign of x
    // and leaves y positive.
    EXPECT_FLOAT_EQ(s->scale().x, -0.7f);
    EXPECT_FLOAT_EQ(s->scale().y, 0.7f);
    EXPECT_EQ(s->position(), Vec2(100, 100));
    rig.run(0.15);  // past 0.45 of 0.26 s: fully grown
    EXPECT_FLOAT_EQ(s->scale().x, -1.5f);
    EXPECT_FLOAT_EQ(s->scale().y, 1.5f);
    rig.run(0.2);
    EXPECT_EQ(rig.fx->layer().child_count(), 0u);

    // The blood image comes in addition to the drops, always at 0.7 of its size.
    o.dir = 1;
    rig.fx->play("drops", {0, 0}, o);
    EXPECT_EQ(rig.sprites(), 1u);
    EXPECT_EQ(rig.shapes(), 8u);
    // The image is added before the drops, so it is child 0. The options still ask for scale 2,
    // which has no effect on its size.
    EXPECT_FLOAT_EQ(rig.fx->layer().child(0)->scale().x, 0.3f * 0.7f);
}

TEST(FxSprite, MissingImagesFallBackAndMissesAreRemembered) {
    TempDataDir dir;
    FxRig rig(dir.path.string());
    EXPECT_EQ(rig.fx->sprite_tex("slash_arc"), nullptr);
    // False tells the calling effect that no image was drawn.
    EXPECT_FALSE(rig.fx->sprite("slash_arc", {0, 0}, {}));

    std::filesystem::create_directories(dir.path / "art/fx/sprites");
    Image img(4, 4);
    img.fill({255, 255, 255, 255});
    ASSERT_TRUE(PngWrite::save(img, (dir.path / "art/fx/sprites/slash_arc.png").string()));
    ASSERT_TRUE(PngWrite::save(img, (dir.path / "art/fx/sprites/slash_x.png").string()));
    EXPECT_EQ(rig.fx->sprite_tex("slash_arc"), nullptr);  // looked up once, for the whole run

    rig.fx->play("slash", {0, 0});
    EXPECT_EQ(rig.shapes(), 2u);  // underlay and blade
    EXPECT_EQ(rig.sprites(), 0u);
    // Clears the slash's two shapes, so that the counts below belong to the critical burst alone.
    rig.run(0.5);

    // The crossed-slash image adds to the bars and the ring.
    rig.fx->play("crit_burst", {0, 0});
    // This image is found although it was written late, because its name had not been looked up
    // before the file existed.
    EXPECT_EQ(rig.sprites(), 1u);
    EXPECT_EQ(rig.shapes(), 3u);
}

TEST(FxSound, RecipesPlayThroughTheSoundPlayer) {
    TempDataDir dir;
    std::filesystem::create_directories(dir.path / "audio/sfx");
    for (const char* f : {"hit_slash.wav", "crit.wav"}) {
        // Four bytes are enough: the output records the request instead of decoding the file.
        std::ofstream(dir.path / "audio/sfx" / f) << "RIFF";
    }
    RecordingAudio out;
    Rng rng(3);
    Sfx sfx(&out, dir.path.string() + "/", &rng);
    FxRig rig;
    // Sounds now go through the player, which searches its own folder; the rig itself was given no
    // data folder.
    rig.fx->set_sfx(&sfx);
    FxOpts o;
    o.crit = true;
    rig.fx->hit("slash", {0, 0}, o);
    ASSERT_EQ(out.plays.size(), 2u);
    EXPECT_NE(out.plays[0].path.find("hit_slash.wav"), std::string::npos);
    EXPECT_NE(out.plays[1].path.find("crit.wav"), std::string::npos);
    EXPECT_DOUBLE_EQ(out.plays[0].volume_db, 0.0);
}

TEST(FxEffects, EgoBurstStartsItsThreeRingsApart) {
    FxRig rig;
    // Rings are told from the filled ink blobs by their line width, and rings about to be deleted
    // are left out.
    auto rings = [&] {
        size_t n = 0;
        for (const auto& c : rig.fx->layer().children())
            if (auto* s = dynamic_cast<FxShape*>(c.get()); s && s->line_width > 0 && !s->is_queued_for_deletion()) ++n;
        return n;
    };
    rig.fx->play("ego_burst", {400, 400});
    EXPECT_EQ(rings(), 1u);
    rig.run(0.1);
    EXPECT_EQ(rings(), 2u);
    rig.run(0.1);
    EXPECT_EQ(rings(), 3u);
    // Ink blobs, each over its pale glow, come along; the options' colour tints the rings only.
    EXPECT_EQ(rig.shapes(), 3u + 2 * 9u);
}

TEST(FxEffects, CritBurstRingIsRedWhateverTheColour) {
    FxRig rig;
    FxOpts o;
    o.color = Rgba::hex("3ec7d6");
    rig.fx->play("crit_burst", {0, 0}, o);
    ASSERT_EQ(rig.shapes(), 3u);
    // The two bars come first, so the ring is child 2. It ignores the colour passed in, and the
    // bar checked below is drawn in ink.
    auto* ring = dynamic_cast<FxShape*>(rig.fx->layer().child(2));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->color, Rgba::hex("ff4040"));
    EXPECT_EQ(ring->points.size(), 32u);
    EXPECT_EQ(dynamic_cast<FxShape*>(rig.fx->layer().child(0))->color, Fx::INK);
}
