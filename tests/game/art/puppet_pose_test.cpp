#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "puppet_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float DEG = 3.14159265358979323846f / 180.0f;

// Steps a tree in whole ticks of 10 ms so that times land on the tick.
void run(Node& n, double seconds) {
    const int ticks = static_cast<int>(std::lround(seconds * 100));
    for (int i = 0; i < ticks; ++i) {
        n.process_tree(0.01, 0.01);
        n.free_queued();
    }
}

float rot(const Puppet& p, const char* bone) { return p.bones.at(bone)->rotation(); }

struct Posed : ::testing::Test {
    PuppetData data;
    std::unique_ptr<Puppet> p = std::make_unique<Puppet>();
    int done = 0;
    void SetUp() override {
        data.standard();
        ASSERT_TRUE(p->build("koi"));
        p->pose_done.connect([this] { ++done; });
    }
};

}  // namespace

TEST_F(Posed, AtOnceSendsNothing) {
    p->set_pose("attack", 0);
    EXPECT_FLOAT_EQ(rot(*p, "chest"), 10 * DEG);
    EXPECT_FLOAT_EQ(rot(*p, "elbow"), 45 * DEG);
    EXPECT_EQ(p->skeleton_root()->position(), Vec2(5, -2));
    EXPECT_FLOAT_EQ(p->skeleton_root()->rotation(), 3 * DEG);
    EXPECT_EQ(p->cur_pose, "attack");
    run(*p, 0.5);
    EXPECT_EQ(done, 0);
}

TEST_F(Posed, AnimatedChangeEasesOutAndNotifiesOnce) {
    p->set_pose("attack", 0.12);
    EXPECT_TRUE(p->transition_running());
    run(*p, 0.06);
    // Quadratic ease-out at half time: 1 - (1 - 0.5)^2 = 0.75 of the way.
    EXPECT_NEAR(rot(*p, "elbow"), 0.75f * 45 * DEG, 1e-4);
    EXPECT_EQ(done, 0);
    run(*p, 0.05);
    EXPECT_EQ(done, 0);
    run(*p, 0.01);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(rot(*p, "elbow"), 45 * DEG);
    EXPECT_FALSE(p->transition_running());
    run(*p, 0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(Posed, ALaterPoseStopsTheTransitionWhereItIsAndSilencesIt) {
    p->set_pose("attack", 0.12);
    run(*p, 0.06);
    const float mid = rot(*p, "elbow");
    p->set_pose("hurt", 0.2);
    EXPECT_FLOAT_EQ(rot(*p, "elbow"), mid);  // stopped where it was
    run(*p, 0.1);
    EXPECT_EQ(done, 0);  // the first transition would have ended by now
    EXPECT_GT(rot(*p, "elbow"), 0.0f);
    run(*p, 0.1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(rot(*p, "elbow"), 0.0f);
    EXPECT_FLOAT_EQ(rot(*p, "chest"), -12 * DEG);
    // An instant pose during a transition silences it too.
    p->set_pose("attack", 0.12);
    p->set_pose("idle", 0);
    run(*p, 0.3);
    EXPECT_EQ(done, 1);
}

TEST_F(Posed, APoseNamingOnlyTheElbowReturnsEveryOtherBoneToRest) {
    Json r = PuppetData::rig();
    r["poses"]["elbow_only"] = {{"elbow", 30}};
    data.write_json("art/puppet/rig.json", r);
    ASSERT_TRUE(p->build("koi"));
    p->set_pose("attack", 0);
    p->set_pose("elbow_only", 0);
    for (const char* b : {"hips", "chest", "upper", "leg"}) EXPECT_FLOAT_EQ(rot(*p, b), 0.0f) << b;
    EXPECT_FLOAT_EQ(rot(*p, "elbow"), 30 * DEG);
    EXPECT_EQ(p->skeleton_root()->position(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(p->skeleton_root()->rotation(), 0.0f);
    EXPECT_FLOAT_EQ(p->weapons.at("w_right").get()->rotation(), 90 * DEG);
}

TEST_F(Posed, UnknownPoseIsTheRestPoseAndRestLeavesTheSkinAlone) {
    p->set_pose("attack", 0);
    p->set_pose("no_such_pose", 0);
    EXPECT_EQ(p->cur_pose, "no_such_pose");
    for (const auto& b : p->bone_order()) EXPECT_FLOAT_EQ(rot(*p, b.c_str()), 0.0f) << b;
    p->update_skin();
    for (PuppetMesh* m : p->meshes())
        for (size_t v = 0; v < m->rest.size(); ++v) {
            EXPECT_NEAR(m->pos[v].x, m->rest[v].x, 1e-3);
            EXPECT_NEAR(m->pos[v].y, m->rest[v].y, 1e-3);
        }
}

TEST_F(Posed, SkinFollowsABoneTurnedAQuarterAboutItsJoint) {
    p->set_pose("bent", 0);
    p->update_skin();
    PuppetMesh* arm = p->meshes()[1];
    const Vec2 joint{60, -880};
    int checked = 0;
    for (size_t v = 0; v < arm->rest.size(); ++v) {
        Vec2 d = arm->rest[v] - joint;
        // A quarter turn clockwise on screen: (x, y) -> (-y, x). The elbow hangs from the upper
        // bone and turns with it, so the whole arm turns rigidly.
        Vec2 expect = joint + Vec2(-d.y, d.x);
        EXPECT_NEAR(arm->pos[v].x, expect.x, 1e-2) << v;
        EXPECT_NEAR(arm->pos[v].y, expect.y, 1e-2) << v;
        ++checked;
    }
    EXPECT_EQ(checked, 38);
    // The torso hangs from the hips and chest, which did not move.
    PuppetMesh* torso = p->meshes()[0];
    EXPECT_EQ(torso->pos, torso->rest);
}

TEST_F(Posed, LookPoseChangesMergeOverTheRigsPoses) {
    ASSERT_TRUE(p->build("koi", {}, "", {{"poses", {{"attack", {{"elbow", 20}, {"leg", 5}}}}}}));
    p->set_pose("attack", 0);
    EXPECT_FLOAT_EQ(rot(*p, "elbow"), 20 * DEG);
    EXPECT_FLOAT_EQ(rot(*p, "leg"), 5 * DEG);
    EXPECT_FLOAT_EQ(rot(*p, "chest"), 10 * DEG);  // kept from the rig
}

TEST_F(Posed, PuppetGoneMidTransitionLeavesNoListener) {
    p->set_pose("attack", 0.12);
    run(*p, 0.05);
    p.reset();
    SUCCEED();
}

// ---- the view ------------------------------------------------------------------------------------

TEST(PuppetRect, RigForPrefersTheKeyThenTheSinner) {
    PuppetData data;
    data.write_json("art/sinners.json", PuppetData::sinners());
    EXPECT_EQ(PuppetRect::rig_for("koi_base", "koi"), "");  // no rig file: nothing, whatever the entries
    data.write_json("art/puppet/rig.json", PuppetData::rig());
    EXPECT_EQ(PuppetRect::rig_for("koi_base", "koi"), "koi_base");
    EXPECT_EQ(PuppetRect::rig_for("koi_ronin", "koi"), "koi");
    EXPECT_EQ(PuppetRect::rig_for("", "koi"), "koi");
    EXPECT_EQ(PuppetRect::rig_for("melody_base", "melody"), "");
    EXPECT_EQ(PuppetRect::rig_for("", ""), "");
}

TEST(PuppetRect, MakeStandsThePuppetOnTheBoxBottom) {
    PuppetData data;
    data.standard();
    auto view = PuppetRect::make("koi_ronin", "koi", {140, 210});
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->puppet, nullptr);
    EXPECT_NEAR(view->puppet->scale().x, 0.19217, 5e-6);
    EXPECT_FLOAT_EQ(view->puppet->scale().x, view->puppet->scale().y);
    EXPECT_EQ(view->puppet->position(), Vec2(70, 210));
    EXPECT_EQ(view->size(), Vec2(140, 210));
    EXPECT_EQ(view->custom_min_size(), Vec2(140, 210));
    EXPECT_EQ(view->pivot(), Vec2(70, 210));
    EXPECT_EQ(view->mouse_filter(), MouseFilter::IGNORE);
    // The Sinner's entry with the ID's layer.
    EXPECT_EQ(view->puppet->sinner, "koi");
    EXPECT_EQ(view->puppet->look["items"], Json::parse(R"(["top/vest", "head/cap"])"));

    // An ID with an entry of its own is drawn from it.
    auto base = PuppetRect::make("koi_base", "koi", {140, 210}, {"head/cap"});
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->puppet->sinner, "koi_base");
    EXPECT_EQ(base->puppet->meshes().size(), 4u);  // torso, arm, boots, the extra cap
}

TEST(PuppetRect, MakeGivesNothingWithoutARig) {
    PuppetData data;
    data.write_json("art/sinners.json", PuppetData::sinners());
    EXPECT_EQ(PuppetRect::make("koi_base", "koi", {100, 100}), nullptr);
    data.write("art/puppet/rig.json", "[]");  // exists, but holds no rig
    EXPECT_EQ(PuppetRect::make("koi_base", "koi", {100, 100}), nullptr);
}

TEST(PuppetRect, BeatsReturnToIdleFromTheirOwnStart) {
    PuppetData data;
    data.standard();
    auto view = PuppetRect::make("koi", "koi", {140, 210});
    ASSERT_NE(view, nullptr);
    Puppet* p = view->puppet;
    view->pose_beat("attack");
    EXPECT_EQ(p->cur_pose, "attack");
    run(*view, 0.1);
    view->pose_beat("dash");
    EXPECT_EQ(p->cur_pose, "dash");  // replaces the first at once
    run(*view, 0.14);
    EXPECT_EQ(p->cur_pose, "dash");
    run(*view, 0.01);
    EXPECT_EQ(p->cur_pose, "idle");  // 0.25 s after the first beat began: the second is cut short
    EXPECT_TRUE(p->transition_running());
    p->set_pose("hurt", 0);
    run(*view, 0.1);
    EXPECT_EQ(p->cur_pose, "idle");  // the second beat's own return, 0.25 s after it began
    run(*view, 0.5);
    EXPECT_FLOAT_EQ(rot(*p, "upper"), 0.0f);
    EXPECT_FLOAT_EQ(rot(*p, "chest"), 0.0f);
}

TEST(PuppetRect, PoseUsesTheGivenTime) {
    PuppetData data;
    data.standard();
    auto view = PuppetRect::make("koi", "koi", {140, 210});
    ASSERT_NE(view, nullptr);
    int done = 0;
    view->puppet->pose_done.connect([&done] { ++done; });
    view->pose("dash");
    run(*view, 0.09);
    EXPECT_EQ(done, 0);
    run(*view, 0.01);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(rot(*view->puppet, "upper"), -30 * DEG);
}
