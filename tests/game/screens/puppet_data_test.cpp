// The game's own puppet data as the generator writes it: complete for every slot, ID and pose, the
// same every run, and safe when damaged: a bad file makes its figure fall back, never a crash or a
// read outside the data folder.

#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "loop/harness.hpp"
#include "platform/image_loader.hpp"
#include "puppet_data_fixture.hpp"
#include "screen_fixture.hpp"
#include "tree/widgets.hpp"
#include "ui/ui_views.hpp"

#include <cmath>
#include <map>
#include <set>

namespace {

// Scans the whole roster and keeps the keys whose "sinner" field matches, in roster order. A name
// nobody carries gives an empty list.
std::vector<std::string> ids_of(const std::string& sinner) {
    std::vector<std::string> out;
    for (auto it = Roster::ids().begin(); it != Roster::ids().end(); ++it)
        if (rec_str(*it, "sinner") == sinner) out.push_back(it.key());
    return out;
}

// The corners of every skinned vertex of a puppet, in rig units.
struct Bounds {
    // The box starts inside out, so the first vertex sets all four sides. A puppet without
    // vertices keeps x0 at 1e9 and x1 at -1e9.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // Kept apart from the box because std::min and std::max, called with the old value first,
    // return it when the new one is NaN: a broken vertex would leave no trace in the corners.
    bool finite = true;
};
Bounds bounds(Puppet& p) {
    // Skinning comes first, so the positions read belong to the pose the puppet has now and not to
    // an earlier one.
    p.update_skin();
    Bounds b;
    for (PuppetMesh* m : p.meshes())
        for (Vec2 v : m->pos) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) b.finite = false;
            b.x0 = std::min(b.x0, v.x);
            b.y0 = std::min(b.y0, v.y);
            b.x1 = std::max(b.x1, v.x);
            b.y1 = std::max(b.y1, v.y);
        }
    return b;
}

// Counts the node itself and everything below it; a null root counts as 0, so a missing screen can
// be passed in.
size_t count_puppets(Node* n) {
    if (!n) return 0;
    size_t c = dynamic_cast<PuppetRect*>(n) ? 1 : 0;
    for (size_t i = 0; i < n->child_count(); ++i) c += count_puppets(n->child(i));
    return c;
}

}  // namespace

TEST(GeneratedPuppets, EverySlotOffersAtLeastItsShareOfItems) {
    GeneratedPuppets data;
    const std::map<std::string, size_t> least = {{"face", 4},  {"hair_front", 8}, {"hair_back", 8},
                                                 {"head", 5},  {"back", 4},       {"top", 8},
                                                 {"outer", 6}, {"bottom", 6},     {"shoes", 5}};
    // The numbers are lower bounds, so new items may be added to a slot without touching this
    // test.
    for (const auto& [slot, n] : least) {
        auto names = Puppet::catalog(slot);
        EXPECT_GE(names.size(), n) << slot;
        for (const std::string& name : names) {
            // The slot and the name are folder names: hoodie in top is read from
            // art/items/top/hoodie/item.json, and its part images are looked for in that same
            // folder.
            Json item = Puppet::load_json("art/items/" + slot + "/" + name + "/item.json");
            ASSERT_TRUE(item.contains("parts")) << slot << "/" << name;
            EXPECT_FALSE(item["parts"].empty()) << slot << "/" << name;
            for (const Json& part : item["parts"])
                EXPECT_TRUE(Files::data_exists("art/items/" + slot + "/" + name + "/" + rec_str(part, "img")))
                    << slot << "/" << name;
        }
    }
    // Weapons are checked by name and not by number, since a count would not notice one replaced
    // by another.
    const auto weapons = Puppet::catalog("weapon");
    for (const char* w : {"knife", "bat", "katana", "spear", "leash", "umbrella", "broadsword", "gauntlet"})
        EXPECT_NE(std::find(weapons.begin(), weapons.end(), w), weapons.end()) << w;
}

TEST(GeneratedPuppets, TheRigHasItsPosesHandsAndAnOrderedSkeleton) {
    GeneratedPuppets data;
    Json rig = Puppet::load_json("art/puppet/rig.json");
    std::set<std::string> seen;
    for (const Json& b : rig["skeleton"]) {
        const std::string parent = rec_str(b, "parent");
        // A bone may only name a parent already listed, so the skeleton can be built in one pass
        // from front to back. The empty name is a root.
        EXPECT_TRUE(parent.empty() || seen.count(parent)) << rec_str(b, "name");
        seen.insert(rec_str(b, "name"));
    }
    for (const char* arm : {"arm_f", "arm_b"}) EXPECT_TRUE(seen.count(rec_str(rig["hand_bones"], arm))) << arm;
    for (const Json& p : rig["parts"]) EXPECT_TRUE(Files::data_exists("art/puppet/body/" + rec_str(p, "img")));
    // Sharp in the largest view (the editor's 400-pixel preview), and no larger than that needs.
    const double shown = 400 * 0.97 / PuppetRect::REF_HEIGHT;
    // The view's height is 400 * 0.97 = 388 pixels. If REF_HEIGHT were 194, shown would be 2 and
    // the scale would have to lie between 2 and 3.2. A missing scale reads as 0 and fails the
    // lower bound.
    EXPECT_GE(rec_num(rig, "image_scale", 0), shown);
    EXPECT_LE(rec_num(rig, "image_scale", 0), shown * 1.6);
    for (const PuppetRig::File& f : GeneratedPuppets::files())
        if (f.is_image) {
            // The longer side is what counts, so a tall narrow part is held to the same 600 pixels
            // as a wide one.
            EXPECT_LE(std::max(f.image.width(), f.image.height()), 600) << f.path;
        }
}

TEST(GeneratedPuppets, EveryPoseIsAReadableChangeOfSilhouette) {
    GeneratedPuppets data;
    Puppet p;
    ASSERT_TRUE(p.build("koi", {}, "koi_base"));
    // Taken straight after the build, before any set_pose, as the outline every pose is compared
    // with.
    const Bounds idle = bounds(p);
    const float h = idle.y1 - idle.y0;
    for (const char* pose : {"attack", "dash", "hurt"}) {
        p.set_pose(pose, 0);
        const Bounds b = bounds(p);
        ASSERT_TRUE(b.finite) << pose;
        // Adds up how far the left, right and smallest-y edges moved; the largest y is left out.
        // For a figure 100 units high, moves of 5, 2 and 2 make 9, just over the 8 asked for.
        const float change = std::abs(b.x0 - idle.x0) + std::abs(b.x1 - idle.x1) + std::abs(b.y0 - idle.y0);
        EXPECT_GT(change, h * 0.08f) << pose;
        // Back to idle, so that each pose is entered from the same state and not from the one
        // before it.
        p.set_pose("idle", 0);
    }
}

TEST(GeneratedPuppets, EverySinnerAndIdBuildsDressedAndArmed) {
    GeneratedPuppets data;
    std::vector<std::string> warnings;
    // The hook is static and holds a reference to this local list, so it has to be cleared before
    // the test returns.
    Puppet::log_warning = [&warnings](const std::string& w) { warnings.push_back(w); };
    for (const std::string& s : Roster::ORDER) {
        const auto ids = ids_of(s);
        ASSERT_EQ(ids.size(), 3u) << s;
        std::vector<Json> looks;
        for (const std::string& id : ids) {
            Puppet p;
            ASSERT_TRUE(p.build(s, {}, id)) << id;
            // The look is copied out because the puppet lives for one turn of the loop, while the
            // comparison needs all three looks together.
            looks.push_back(p.look);
            // Every item and weapon the look names exists: nothing is skipped.
            size_t item_meshes = 0;
            for (PuppetMesh* m : p.meshes()) item_meshes += m->outfit;
            // An item may bring several meshes but must bring at least one, so fewer meshes than
            // items means something named in the look was skipped.
            EXPECT_GE(item_meshes, p.look["items"].size()) << id;
            const std::string main = rec_str(p.look["weapons"], "arm_f");
            ASSERT_FALSE(main.empty()) << id;
            // The weapons map uses the arm's name with "w_" in front: arm_f in the look becomes
            // w_arm_f here.
            EXPECT_TRUE(p.weapons.count("w_arm_f")) << id;
            for (const char* key : {"hair_front", "hair_back", "face"})
                EXPECT_TRUE(p.look["tints"].contains(key)) << id;
        }
        // The three IDs of a Sinner are told apart by outfit, tint or weapon.
        for (size_t i = 0; i < looks.size(); ++i)
            for (size_t j = i + 1; j < looks.size(); ++j) EXPECT_NE(looks[i], looks[j]) << ids[i] << " " << ids[j];
    }
    Puppet::log_warning = nullptr;
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(GeneratedPuppets, TheGeneratorWritesTheSameBytesEveryRun) {
    // A second full generation in the same process, set against the list files() keeps from its
    // first use.
    const auto a = Puppets::make_all();
    const auto& b = GeneratedPuppets::files();
    // Equal length is asserted before the loop, as it indexes both lists with the same number.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].path, b[i].path);
        if (a[i].is_image)
            EXPECT_EQ(a[i].image, b[i].image) << a[i].path;
        else
            EXPECT_EQ(a[i].text, b[i].text) << a[i].path;
    }
}

TEST(GeneratedPuppets, WithoutThePuppetFilesEveryViewIsAFlatImage) {
    for (bool removed : {false, true}) {
        // Made anew in each pass, so the removal touches this pass's folder only, and the former
        // data folder is restored when the pass ends.
        GeneratedPuppets data;
        if (removed) data.remove_puppets();
        for (auto it = Roster::ids().begin(); it != Roster::ids().end(); ++it) {
            auto view = UIViews::id_view(it.key(), *it, Vec2(140, 210));
            // The two checks together ask for exactly one kind of view: a puppet while the files
            // exist, a flat image once they are gone.
            EXPECT_EQ(dynamic_cast<PuppetRect*>(view.get()) != nullptr, !removed) << it.key();
            EXPECT_EQ(dynamic_cast<ImageRect*>(view.get()) != nullptr, removed) << it.key();
            auto unit = Unit::from_id(it.key(), *it);
            // The same is asked of a view made from a Unit, a second way to reach a figure.
            auto uv = UIViews::unit_view(*unit, Vec2(140, 210));
            EXPECT_EQ(dynamic_cast<PuppetRect*>(uv.get()) != nullptr, !removed) << it.key();
        }
    }
}

// ---- damaged and hostile files ----------------------------------------------------------------------

namespace {

struct Damage {
    const char* what;
    const char* file;
    std::string text;  ///< the file's new text; "<keep>" edits the generated one with `edit`
    // Only called for rows whose text is "<keep>"; rows that replace the whole file leave it
    // empty.
    std::function<void(Json&)> edit;
    bool figures_remain;  ///< whether the Sinners still get puppets
};

// The path as seen from the data folder, leading to its sibling. The hoodie's image row puts four
// more steps up in front: from art/items/top/hoodie these reach the data folder, and the fifth
// leaves it.
std::string trap_rel() { return "../outside/evil.png"; }

}  // namespace

TEST(GeneratedPuppets, DamagedOrHostileFilesFallBackAndNeverReadOutside) {
    // Gives every element of an array the same value under one key. The edits below hold it by
    // reference, which works because the table is used up within this function.
    auto set_all = [](Json& arr, const char* key, const Json& v) {
        for (Json& e : arr) e[key] = v;
    };
    // Each row harms one file and says whether figures survive. Only an unusable file as a whole,
    // bad JSON or a rig that is no object, is expected to cost the puppets; missing or absurd
    // entries inside it are not.
    const std::vector<Damage> table = {
        {"rig: bad JSON", "art/puppet/rig.json", "{\"height\": 10", {}, false},
        {"rig: not an object", "art/puppet/rig.json", "[1, 2]", {}, false},
        {"rig: no skeleton", "art/puppet/rig.json", "<keep>", [](Json& r) { r.erase("skeleton"); }, true},
        {"rig: no parts, groups or poses", "art/puppet/rig.json", "<keep>",
         [](Json& r) {
             r.erase("parts");
             r.erase("groups");
             r.erase("poses");
             r.erase("anchors");
         },
         true},
        {"rig: huge numbers", "art/puppet/rig.json", "<keep>",
         [&set_all](Json& r) {
             // 1e308 fits a double but not a float, and 1e-300 becomes zero as a float, so these
             // values try both ends of a narrowing conversion.
             r["height"] = 1e308;
             r["image_scale"] = 1e-300;
             set_all(r["parts"], "scale", 1e300);
             set_all(r["parts"], "z", 1e300);
             set_all(r["skeleton"], "pos", Json::array({1e308, -1e308}));
             r["poses"]["attack"]["head"] = 1e308;
             r["poses"]["idle"]["x"] = -1e308;
         },
         true},
        {"rig: a parent after its child", "art/puppet/rig.json", "<keep>",
         [](Json& r) {
             // Moves the first bone to the end, which puts every bone that names it as parent
             // ahead of it and so breaks the order a one-pass build needs.
             Json sk = r["skeleton"];
             Json first = sk[0];
             sk.erase(sk.begin());
             sk.push_back(first);
             r["skeleton"] = sk;
         },
         true},
        {"rig: part images outside the folder", "art/puppet/rig.json", "<keep>",
         [&set_all](Json& r) { set_all(r["parts"], "img", "../../" + trap_rel()); }, true},
        {"sinners: bad JSON", "art/sinners.json", "{\"koi\": {", {}, false},
        {"sinners: wrong types", "art/sinners.json", "<keep>",
         [](Json& s) {
             for (auto& [k, v] : s.items()) {
                 v["items"] = "top/hoodie";
                 v["weapons"] = Json::array({1, 2});
                 v["tints"] = 7;
                 v["height"] = "tall";
                 v["ids"] = nullptr;
             }
         },
         true},
        {"sinners: names that climb out", "art/sinners.json", "<keep>",
         [](Json& s) {
             for (auto& [k, v] : s.items()) {
                 v["items"] = Json::array({"../../../outside", "top/../../../outside", "/etc/passwd", ""});
                 v["weapons"] = {{"arm_f", "../../outside"}, {"arm_b", "../outside"}};
                 v["height"] = 1e308;
             }
         },
         true},
        {"item: bad JSON", "art/items/top/hoodie/item.json", "{\"parts\": [", {}, true},
        {"item: missing keys and huge numbers",
         "art/items/top/hoodie/item.json",
         R"({"parts": [{"bone": "torso"}, {"img": "top.png"}, {"img": "top.png", "offset": [1e308, -1e308],
             "scale": 1e300, "z": -1e300, "tint": "zzzzzz"}, 5, null]})",
         {},
         true},
        {"item: an image outside",
         "art/items/top/hoodie/item.json",
         R"({"parts": [{"img": "../../../../)" + trap_rel() + R"(", "bone": "torso", "offset": [0, 0]}]})",
         {},
         true},
        {"weapon: bad values",
         "art/weapons/knife/weapon.json",
         R"({"img": "../../)" + trap_rel() + R"(", "grip": [1e308, "x"], "angle": 1e308, "scale": 1e300,
             "image_scale": 0, "flip": "yes"})",
         {},
         true},
    };
    for (const Damage& d : table) {
        SCOPED_TRACE(d.what);
        // Every row starts from a complete set of generated files, so the damage of one row cannot
        // hide or cause the failure of another.
        GeneratedPuppets data;
        // A valid file where a climbing name would land: reading it would show as an extra part.
        std::filesystem::create_directories(data.root / "outside");
        {
            // The size and the file name are the marks looked for later: 32 by 32 for a held
            // weapon, "evil" in the name of a worn mesh.
            Image img(32, 32);
            img.fill({255, 0, 0, 255});
            ASSERT_TRUE(PngWrite::save(img, (data.root / "outside/evil.png").string()));
            std::ofstream(data.root / "outside/item.json")
                << R"({"parts": [{"img": "evil.png", "bone": "torso", "offset": [0, 0]}]})";
            std::ofstream(data.root / "outside/weapon.json") << R"({"img": "evil.png", "grip": [0, 0]})";
        }
        if (d.text == "<keep>") {
            // The generated file is loaded, edited and written back whole, so everything the edit
            // leaves alone stays valid.
            Json j = Puppet::load_json(d.file);
            d.edit(j);
            data.write(d.file, j.dump());
        } else {
            data.write(d.file, d.text);
        }
        // Warnings are expected from damaged files, so they are swallowed here and the hook is
        // cleared at the end of the row.
        Puppet::log_warning = [](const std::string&) {};
        Harness h;
        auto holder = std::make_unique<Node>("Holder");
        size_t made = 0;
        for (const std::string& s : Roster::ORDER) {
            auto view = PuppetRect::make(s + "_base", s, Vec2(140, 210));
            // No view is the expected result for a figure that cannot be built; it is left out of
            // the count and not treated as an error.
            if (!view) continue;
            ++made;
            for (PuppetMesh* m : view->puppet->meshes())
                EXPECT_EQ(m->name().find("evil"), std::string::npos) << s << " wears " << m->name();
            for (auto& [arm, w] : view->puppet->weapons)
                if (PuppetWeapon* pw = w.get())
                    for (size_t i = 0; i < pw->child_count(); ++i)
                        if (auto* img = dynamic_cast<ImageRect*>(pw->child(i))) {
                            EXPECT_NE(img->size(), Vec2(32, 32)) << s << " holds the outside image";
                        }
            // Starts the attack pose so that the damaged pose values are used too. This has to
            // come before the move below, which leaves view empty.
            view->pose_beat("attack", 0.1);
            holder->add(std::move(view));
        }
        // All or nothing: either every Sinner in the roster has a puppet or none has, so a file
        // that breaks only some figures fails the row.
        EXPECT_EQ(made, d.figures_remain ? Roster::ORDER.size() : 0u);
        // The holder now owns the views and is opened even when empty. Running and drawing it
        // takes the extreme numbers through animation and rendering, where a crash would show.
        h.open(std::move(holder));
        h.run_for(0.3);
        h.render();
        Puppet::log_warning = nullptr;
    }
}

// ---- screens --------------------------------------------------------------------------------------

class GeneratedPuppetScreens : public ScreenTest {};

TEST_F(GeneratedPuppetScreens, ScreensShowPuppetsAndFallBackToDollsWithoutThem) {
    // The run is started once, ahead of both passes, so the screens open on the same game with and
    // without the files.
    game().new_builder_run("koi");
    for (bool removed : {false, true}) {
        GeneratedPuppets data;
        if (removed) data.remove_puppets();
        for (ScreenId screen :
             {ScreenId::MainMenu, ScreenId::Team, ScreenId::ForgePick, ScreenId::Draw, ScreenId::Editor}) {
            // The screens are opened again in the second pass, after the removal, so their figures
            // are built from what is then on disk.
            ASSERT_TRUE(h().open(screen)) << screen_name(screen);
            h().run_for(0.5);
            const size_t n = count_puppets(h().stage().screen());
            if (removed) {
                EXPECT_EQ(n, 0u) << screen_name(screen);
            } else if (screen != ScreenId::Draw) {
                // Draw is left out of this check: it must open, and must show no puppet without
                // the files, but need not show one with them.
                EXPECT_GT(n, 0u) << screen_name(screen);
            }
        }
    }
}
