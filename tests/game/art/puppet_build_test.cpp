#include "art/puppet.hpp"
#include "puppet_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float DEG = 3.14159265358979323846f / 180.0f;

int count_alive(const std::vector<NodeRef>& v) {
    int n = 0;
    for (auto& r : v)
        if (r && !r.get()->is_queued_for_deletion()) ++n;
    return n;
}

std::vector<PuppetMesh*> outfit_meshes(const Puppet& p) {
    std::vector<PuppetMesh*> out;
    for (PuppetMesh* m : p.meshes())
        if (m->outfit) out.push_back(m);
    return out;
}

}  // namespace

TEST(PuppetBuild, FailsWithoutRigOrEntry) {
    PuppetData data;
    Puppet p;
    EXPECT_FALSE(p.build("koi"));
    data.write_json("art/sinners.json", PuppetData::sinners());
    EXPECT_FALSE(p.build("koi"));  // no rig file
    data.write("art/puppet/rig.json", "{}");
    EXPECT_FALSE(p.build("koi"));  // a rig file holding no rig
    data.write_json("art/puppet/rig.json", PuppetData::rig());
    EXPECT_FALSE(p.build("melody"));
    EXPECT_EQ(p.child_count(), 0u);
    EXPECT_TRUE(p.build("koi"));
    EXPECT_EQ(p.sinner, "koi");
}

TEST(PuppetBuild, SkeletonHangsBonesAtTheirRestOffsets) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi"));
    ASSERT_NE(p.skeleton_root(), nullptr);
    EXPECT_EQ(p.bones.at("root"), p.skeleton_root());
    EXPECT_EQ(p.bone_order(), (std::vector<std::string>{"hips", "chest", "upper", "elbow", "leg"}));
    struct Case {
        const char* bone;
        const char* parent;
        Vec2 offset;
    };
    for (const Case& c :
         {Case{"hips", "root", {0, -500}}, Case{"chest", "hips", {0, -200}}, Case{"upper", "chest", {60, -180}},
          Case{"elbow", "upper", {0, 140}}, Case{"leg", "hips", {0, 0}}}) {
        Node* b = p.bones.at(c.bone);
        EXPECT_EQ(b->parent(), p.bones.at(c.parent)) << c.bone;
        EXPECT_EQ(b->position(), c.offset) << c.bone;
        EXPECT_FLOAT_EQ(b->rotation(), 0.0f) << c.bone;
    }
    EXPECT_EQ(p.cur_pose, "idle");
    // Building again replaces everything: one skeleton, the same number of meshes.
    size_t meshes = p.meshes().size();
    ASSERT_TRUE(p.build("koi"));
    EXPECT_EQ(p.child_count(), 1u);
    EXPECT_EQ(p.meshes().size(), meshes);
}

TEST(PuppetBuild, LookHeightScalesTheWholeFigure) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi", {}, "", {{"height", 900}}));
    EXPECT_FLOAT_EQ(p.skeleton_root()->scale().x, 0.9f);
    EXPECT_FLOAT_EQ(p.skeleton_root()->scale().y, 0.9f);
    EXPECT_DOUBLE_EQ(p.figure_height(), 900.0);
    ASSERT_TRUE(p.build("koi"));
    EXPECT_FLOAT_EQ(p.skeleton_root()->scale().x, 1.0f);
    EXPECT_DOUBLE_EQ(p.figure_height(), 1000.0);

    Json r = PuppetData::rig();
    r.erase("height");
    data.write_json("art/puppet/rig.json", r);
    ASSERT_TRUE(p.build("koi"));
    EXPECT_DOUBLE_EQ(p.figure_height(), 1000.0);
}

TEST(PuppetBuild, MeshOfA40By10ImageHasThreeCellsOnTheGrid) {
    PuppetData data;
    data.standard();
    Json r = PuppetData::rig();
    r["parts"] = Json::parse(R"([{"img": "strip.png", "bone": "body", "offset": [4, 2], "scale": 2.0}])");
    r["image_scale"] = 4.0;
    data.write_json("art/puppet/rig.json", r);
    data.image("art/puppet/body/strip.png", 40, 10);
    data.write_json("art/sinners.json", {{"koi", Json::object()}});
    Puppet p;
    ASSERT_TRUE(p.build("koi"));
    ASSERT_EQ(p.meshes().size(), 1u);
    const PuppetMesh& m = *p.meshes()[0];
    ASSERT_EQ(m.uv.size(), 8u);
    ASSERT_EQ(m.indices.size(), 18u);
    const float xs[4] = {0, 16, 32, 40}, ys[2] = {0, 10};
    // origin = anchor (-20, -900) + offset x scale; pixel size = scale / image_scale = 0.5
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) {
            const size_t v = static_cast<size_t>(j * 4 + i);
            EXPECT_EQ(m.uv[v], Vec2(xs[i], ys[j])) << v;
            EXPECT_EQ(m.rest[v], Vec2(-12 + xs[i] * 0.5f, -896 + ys[j] * 0.5f)) << v;
        }
    EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6}));
    EXPECT_EQ(m.z(), Puppet::Z_BASE);
    EXPECT_EQ(m.parent(), p.skeleton_root());
}

TEST(PuppetBuild, BindingWeighsTheTwoNearestBones) {
    PuppetData data;
    // Two parallel upright bones 8 units apart and a third far away; the image's top-left vertex
    // lies on the first bone's segment.
    Json r = Json::parse(R"({
      "height": 100,
      "skeleton": [
        {"name": "a", "parent": "", "pos": [0, 0], "tip": [0, -100]},
        {"name": "b", "parent": "", "pos": [8, 0], "tip": [8, -100]},
        {"name": "far", "parent": "", "pos": [500, 0], "tip": [500, -100]},
        {"name": "dot", "parent": "", "pos": [0, -50], "tip": [0, -50]}
      ],
      "parts": [
        {"img": "p.png", "bone": "pair", "offset": [0, 0]},
        {"img": "p.png", "bone": "solo", "offset": [0, 0]},
        {"img": "p.png", "bone": "loose", "offset": [0, 0]},
        {"img": "p.png", "bone": "tie", "offset": [0, 0]},
        {"img": "p.png", "bone": "point", "offset": [0, 0]}
      ],
      "anchors": {"pair": [0, -50], "solo": [0, -50], "loose": [0, -50], "tie": [4, -50], "point": [0, -50]},
      "groups": {"pair": ["far", "a", "b"], "solo": ["b"], "tie": ["b", "a"], "point": ["dot", "b"]}
    })");
    data.write_json("art/puppet/rig.json", r);
    data.write_json("art/sinners.json", {{"s", Json::object()}});
    data.image("art/puppet/body/p.png", 16, 16);
    Puppet p;
    ASSERT_TRUE(p.build("s"));
    auto ms = p.meshes();
    ASSERT_EQ(ms.size(), 5u);
    const int A = 0, B = 1, DOT = 3;

    // pair: vertex 0 at (0, -50): on a, 8 from b -> 1/64^2 against 1/128^2.
    EXPECT_EQ(ms[0]->primary[0], A);
    EXPECT_EQ(ms[0]->secondary[0], B);
    EXPECT_NEAR(ms[0]->weight[0], 0.8f, 1e-6);
    // vertex 1 at (16, -50): 8 from b, 16 from a.
    const double wb = 1.0 / (128.0 * 128.0), wa = 1.0 / (320.0 * 320.0);
    EXPECT_EQ(ms[0]->primary[1], B);
    EXPECT_EQ(ms[0]->secondary[1], A);
    EXPECT_NEAR(ms[0]->weight[1], wb / (wb + wa), 1e-6);

    // solo: one bone takes everything.
    EXPECT_EQ(ms[1]->primary[0], B);
    EXPECT_EQ(ms[1]->secondary[0], B);
    EXPECT_FLOAT_EQ(ms[1]->weight[0], 1.0f);
    // loose: a group without bones is bound to the skeleton's first bone.
    EXPECT_EQ(ms[2]->primary[0], A);
    EXPECT_FLOAT_EQ(ms[2]->weight[0], 1.0f);
    // tie: vertex 0 at (4, -50) is as far from both; the bone listed first wins.
    EXPECT_EQ(ms[3]->primary[0], B);
    EXPECT_EQ(ms[3]->secondary[0], A);
    EXPECT_NEAR(ms[3]->weight[0], 0.5f, 1e-6);
    // point: a bone of zero length measures from its joint.
    EXPECT_EQ(ms[4]->primary[0], DOT);
    EXPECT_NEAR(ms[4]->weight[0], 0.8f, 1e-6);
}

TEST(PuppetBuild, BodyTakesSkinAndItemsTakeSlotTints) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi"));
    auto ms = p.meshes();
    ASSERT_EQ(ms.size(), 4u);  // torso, arm, coat, cap
    Rgba skin = Rgba::hex("eeddcc");
    EXPECT_EQ(ms[0]->tint, skin);
    EXPECT_EQ(ms[1]->tint, Rgba::hex("ff8080") * skin);
    EXPECT_EQ(ms[1]->z(), Puppet::Z_BASE + 2);
    EXPECT_FALSE(ms[0]->outfit);
    EXPECT_TRUE(ms[2]->outfit);
    EXPECT_EQ(ms[2]->tint, Rgba::hex("ff0000"));
    EXPECT_EQ(ms[3]->tint, Rgba::hex("00ff00"));
    EXPECT_EQ(ms[2]->z(), Puppet::Z_BASE + 1);
    // Wearing another item of a slot already worn adds to it.
    p.wear("top/vest");
    EXPECT_EQ(outfit_meshes(p).size(), 3u);
    EXPECT_EQ(p.meshes().back()->tint, Rgba::hex("ff0000"));
    EXPECT_TRUE(data.warnings.empty());
}

TEST(PuppetBuild, MissingAndUnsafeItemsAreSkippedWithTheWarning) {
    PuppetData data;
    data.standard();
    // Real item files that a name must never reach: one nested under an item, one beside the
    // item folder, one outside the art tree.
    Json item = {{"parts", Json::array({{{"img", "a.png"}, {"bone", "body"}, {"offset", {0, 0}}}})}};
    for (const char* folder : {"art/items/top/coat/inner/", "art/secret/", "outside/"}) {
        data.write_json(std::string(folder) + "item.json", item);
        data.image(std::string(folder) + "a.png", 4, 4);
    }
    Puppet p;
    ASSERT_TRUE(p.build("koi_base"));
    data.warnings.clear();
    const size_t before = p.meshes().size();
    const std::vector<std::string> bad = {
        "hat/none",  "top/coat/inner", "../secret", "top/../../secret", "top/../../../outside", "/abs/x",
        "top\\coat", "coat",           ""};
    for (const std::string& name : bad) p.wear(name);
    EXPECT_EQ(p.meshes().size(), before);
    ASSERT_EQ(data.warnings.size(), bad.size());
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(data.warnings[i], "Puppet: no item " + bad[i]);
}

TEST(PuppetBuild, UnsafeOrMissingPartImagesAreSkipped) {
    PuppetData data;
    data.standard();
    data.image("art/puppet/elsewhere.png", 4, 4);
    Json r = PuppetData::rig();
    r["parts"] = Json::parse(R"([{"img": "../elsewhere.png", "bone": "body"}, {"img": "none.png", "bone": "body"},
                                 {"img": "/etc/x.png", "bone": "body"}, {"bone": "body"},
                                 {"img": "torso.png", "bone": "body"}])");
    data.write_json("art/puppet/rig.json", r);
    data.write_json("art/sinners.json", {{"s", Json::object()}});
    Puppet p;
    ASSERT_TRUE(p.build("s"));
    ASSERT_EQ(p.meshes().size(), 1u);
    EXPECT_EQ(p.meshes()[0]->texture->height(), 200);
}

TEST(PuppetBuild, WeaponHangsRigidlyFromTheHandBone) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi"));
    ASSERT_EQ(p.weapons.count("w_right"), 1u);
    PuppetWeapon* w = p.weapons.at("w_right").get();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent(), p.bones.at("elbow"));
    EXPECT_EQ(w->position(), Vec2(0, 140));  // the hand bone's tip minus its joint
    EXPECT_FLOAT_EQ(w->rest_rotation, 90 * DEG);
    EXPECT_FLOAT_EQ(w->rotation(), 90 * DEG);
    EXPECT_EQ(w->z(), Puppet::Z_BASE + 2 + 3);  // drawn over the arm
    EXPECT_EQ(w->modulate(), Rgba::hex("ff8080"));
    ASSERT_EQ(w->child_count(), 1u);
    Node* img = w->child(0);
    // scale 1.5 x arm scale 1 / image_scale 2; the grip (2, 20) is 4, 40 image pixels.
    EXPECT_FLOAT_EQ(img->scale().x, 0.75f);
    EXPECT_EQ(img->position(), Vec2(-3, -30));
    EXPECT_EQ(img->size(), Vec2(8, 60));

    // The pose turns the hand and adds its weapon angle.
    p.set_pose("attack", 0);
    EXPECT_FLOAT_EQ(w->rotation(), (90 + 15) * DEG);
    // Chest 10 degrees, elbow 45 more, the whole figure moved by (5, -2) and leaning 3 degrees.
    const float a = 10 * DEG, b = 45 * DEG;
    auto turned = [](float t, Vec2 v) { return Xform::rotate(t).apply(v); };
    Vec2 upper = Vec2(0, -700) + turned(a, {60, -180});
    Vec2 elbow = upper + turned(a, {0, 140});
    Vec2 hand = elbow + turned(a + b, {0, 140});
    Vec2 expect = (Xform::translate({5, -2}) * Xform::rotate(3 * DEG)).apply(hand);
    Vec2 grip = p.to_local(w->to_global({0, 0}));
    EXPECT_NEAR(grip.x, expect.x, 1e-3);
    EXPECT_NEAR(grip.y, expect.y, 1e-3);

    // Skinning and the holders agree: the arm's bottom vertex, bound to the elbow alone, lands
    // where the elbow's own transform puts it.
    PuppetMesh* arm = p.meshes()[1];
    const size_t v = 36;  // (52, -600): bottom row, left column of the 16 x 280 arm
    ASSERT_EQ(arm->rest[v], Vec2(52, -600));
    ASSERT_EQ(arm->primary[v], 3);
    ASSERT_GT(arm->weight[v], 0.995f);
    p.update_skin();
    Vec2 by_nodes = p.skeleton_root()->to_local(p.bones.at("elbow")->to_global(arm->rest[v] - Vec2(60, -740)));
    EXPECT_NEAR(arm->pos[v].x, by_nodes.x, 1e-3);
    EXPECT_NEAR(arm->pos[v].y, by_nodes.y, 1e-3);
    Vec2 by_hand = elbow + turned(a + b, Vec2(52, -600) - Vec2(60, -740));
    EXPECT_NEAR(arm->pos[v].x, by_hand.x, 1e-3);
    EXPECT_NEAR(arm->pos[v].y, by_hand.y, 1e-3);
}

TEST(PuppetBuild, WieldingAgainReplacesTheHoldersOfThatArm) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi"));
    PuppetWeapon* first = p.weapons.at("w_right").get();
    p.wield("right", "sword");
    PuppetWeapon* second = p.weapons.at("w_right").get();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->is_queued_for_deletion());
    p.free_queued();
    EXPECT_EQ(p.bones.at("elbow")->child_count(), 1u);
    EXPECT_EQ(p.weapons.at("w_right").get(), second);
}

TEST(PuppetBuild, WieldingNothingOrWithoutAHandHoldsNothing) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi", {}, "koi_teacher"));  // the ID layer empties the right hand
    EXPECT_TRUE(p.weapons.empty());
    p.wield("right", "");
    p.wield("left", "sword");       // no hand bone for that arm
    p.wield("right", "missing");    // no weapon file
    p.wield("right", "../puppet");  // never read
    EXPECT_TRUE(p.weapons.empty());
    EXPECT_EQ(count_alive(p.outfit_nodes), 1);  // the vest alone
}

TEST(PuppetBuild, ClearingOutfitsKeepsTheBody) {
    PuppetData data;
    data.standard();
    Puppet p;
    ASSERT_TRUE(p.build("koi", {"shoes/boots"}));
    EXPECT_EQ(outfit_meshes(p).size(), 3u);     // coat, cap, then the extra boots
    EXPECT_EQ(count_alive(p.outfit_nodes), 4);  // and the sword
    p.clear_outfits();
    p.free_queued();
    EXPECT_TRUE(p.outfit_nodes.empty());
    EXPECT_TRUE(p.weapons.empty());
    EXPECT_EQ(p.meshes().size(), 2u);
    EXPECT_EQ(p.bones.at("elbow")->child_count(), 0u);
    EXPECT_EQ(p.skeleton_root()->child_count(), 3u);  // hips, torso, arm
    p.set_pose("attack", 0);                          // nothing left to turn but bones
    p.wear("head/cap");
    EXPECT_EQ(outfit_meshes(p).size(), 1u);
}

TEST(PuppetBuild, WeaponDefaultsSitBehindTheArm) {
    PuppetData data;
    data.standard();
    // No "img", "angle", "image_scale", "scale" or "over": weapon.png, upright, one unit a pixel.
    data.write_json("art/weapons/fan/weapon.json", Json::parse(R"({"grip": [3, 4], "flip": true})"));
    data.image("art/weapons/fan/weapon.png", 10, 12);
    Puppet p;
    ASSERT_TRUE(p.build("koi", {}, "", Json::parse(R"({"weapons": {"right": "fan"}})")));
    PuppetWeapon* w = p.weapons.at("w_right").get();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->z(), Puppet::Z_BASE + 2 - 1);
    EXPECT_FLOAT_EQ(w->rest_rotation, 0.0f);
    ASSERT_EQ(w->child_count(), 1u);
    EXPECT_EQ(w->child(0)->size(), Vec2(10, 12));
    EXPECT_EQ(w->child(0)->position(), Vec2(-3, -4));
    EXPECT_FLOAT_EQ(w->child(0)->scale().x, 1.0f);
}
