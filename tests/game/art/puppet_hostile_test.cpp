// Data folders built to hurt the puppet: rigs, look files and items nested or chained far beyond
// anything real. Each loads within the documented limits, builds, and goes through the element
// tree's recursive walks (process, layout, draw) without running out of stack.

#include "art/puppet_rect.hpp"
#include "loop/harness.hpp"
#include "puppet_fixture.hpp"
#include "run/json_reader.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string lists(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string dicts(size_t depth) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += R"({"k":)";
    s += "1";
    for (size_t i = 0; i < depth; ++i) s += "}";
    return s;
}

// Levels of the element tree below `n`, counted without recursion.
size_t tree_depth(const Node* n) {
    size_t deepest = 0;
    std::vector<std::pair<const Node*, size_t>> todo{{n, 1}};
    while (!todo.empty()) {
        auto [at, d] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, d);
        for (size_t i = 0; i < at->child_count(); ++i) todo.push_back({at->child(i), d + 1});
    }
    return deepest;
}

// A skeleton of `n` bones, each hanging from the one before.
std::string chain_rig(size_t n) {
    std::string sk;
    for (size_t i = 0; i < n; ++i) {
        sk += (i ? "," : "") + std::string(R"({"name":"b)") + std::to_string(i) + R"(","parent":")" +
              (i ? "b" + std::to_string(i - 1) : std::string()) + R"(","pos":[0,)" + std::to_string(-double(i)) +
              R"(],"tip":[0,)" + std::to_string(-double(i + 1)) + "]}";
    }
    return R"({"height":1000,"skeleton":[)" + sk +
           R"(],"parts":[{"img":"torso.png","bone":"body","offset":[0,0]}],"anchors":{"body":[0,-100]},)"
           R"("groups":{"body":["b0","b1"]},"hand_bones":{"right":"b3"},"poses":{"idle":{"b1":5},"attack":{"b2":9}}})";
}

}  // namespace

TEST(PuppetHostile, DataFilesBeyondTheLimitsStillBuildAndDraw) {
    struct Case {
        const char* what;
        std::string rig;      // "" keeps the fixture's rig
        std::string sinners;  // "" keeps the fixture's look file
        std::string item;     // "" keeps the fixture's item files
        size_t bones;         // bones expected in the built skeleton
    };
    const std::string sane_sinners = PuppetData::sinners().dump();
    const Case cases[] = {
        {"a chain of 50,000 bones", chain_rig(50000), "", "", Puppet::MAX_BONES},
        {"a chain just at the bone limit", chain_rig(Puppet::MAX_BONES), "", "", Puppet::MAX_BONES},
        {"rig poses nested 60,000 deep", PuppetData::rig().dump().insert(1, R"("junk":)" + lists(60000) + ","), "", "",
         5},
        {"a rig pose holding deep dictionaries",
         [] {
             Json r = PuppetData::rig();
             std::string t = r.dump();
             return t.replace(t.find(R"("bent":{)") + 8, 0, R"("deep":)" + dicts(60000) + ",");
         }(),
         "", "", 5},
        {"a Sinners look file nested 60,000 deep", "",
         std::string(sane_sinners).insert(sane_sinners.find(R"("koi_base")"), R"("deep":)" + lists(60000) + ","), "",
         5},
        {"a look whose ID layer nests deep dictionaries", "",
         std::string(sane_sinners)
             .insert(sane_sinners.find(R"("koi_ronin":{)") + 13, R"("poses":)" + dicts(60000) + ","),
         "", 5},
        {"an item file nested 60,000 deep", "", "",
         R"({"parts":[{"img":"a.png","bone":"body","offset":[0,10],"z":1,"junk":)" + lists(60000) + "}]}", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuppetData data;
        data.standard();
        if (!c.rig.empty()) data.write("art/puppet/rig.json", c.rig);
        if (!c.sinners.empty()) data.write("art/sinners.json", c.sinners);
        if (!c.item.empty()) data.write("art/items/top/vest/item.json", c.item);

        Harness h;
        ASSERT_TRUE(h.can_draw());
        auto screen = std::make_unique<Node>("Screen");
        auto view = PuppetRect::make("koi_ronin", "koi", {400, 1000});
        ASSERT_NE(view, nullptr);
        Puppet* p = view->puppet;
        screen->add(std::move(view));
        h.open(std::move(screen));
        EXPECT_EQ(p->bone_order().size(), c.bones);
        EXPECT_LE(tree_depth(p), Puppet::MAX_BONES + 4);
        const Json look = p->look;  // copies and dumps of what was read are recursive too
        EXPECT_FALSE(look.dump().empty());
        EXPECT_FALSE(p->rig.dump().empty());
        p->set_pose("attack", 0.1);
        h.step(10);
        h.render();
        EXPECT_FALSE(p->transition_running());
    }
}

// Lists far longer than any real figure are cut at the documented limits instead of making
// thousands of meshes, holders or file reads.
TEST(PuppetHostile, LongListsStopAtTheirLimits) {
    PuppetData data;
    data.standard();
    Json rig = PuppetData::rig();
    for (int i = 0; i < 2000; ++i) rig["parts"].push_back({{"img", "torso.png"}, {"bone", "body"}, {"offset", {0, 0}}});
    data.write_json("art/puppet/rig.json", rig);
    Json sinners = PuppetData::sinners();
    for (int i = 0; i < 500; ++i) {
        sinners["koi"]["items"].push_back("slot" + std::to_string(i) + "/x");
        sinners["koi"]["weapons"]["arm" + std::to_string(i)] = "sword";
    }
    data.write_json("art/sinners.json", sinners);
    Json look = Puppet::resolve_look("koi");
    EXPECT_EQ(look["items"].size(), Puppet::MAX_ITEMS);
    Puppet p;
    ASSERT_TRUE(p.build("koi"));
    size_t body = 0;
    for (PuppetMesh* m : p.meshes())
        if (!m->outfit) ++body;
    EXPECT_EQ(body, Puppet::MAX_PARTS);
}
