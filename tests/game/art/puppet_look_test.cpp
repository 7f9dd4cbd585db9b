/*
 * Checks how a puppet's look is put together and how its files are read. resolve_look starts from
 * a Sinner's entry in art/sinners.json, lays the ID's changes over it and then an optional extra
 * layer; custom_look turns a saved choice into such a layer. The file tests cover the JSON, rig
 * and folder lookups beneath that. Where a test uses PuppetData, the sinners file has to be
 * written before the first lookup that succeeds, because the map is kept once read.
 */
#include "art/puppet.hpp"
#include "puppet_fixture.hpp"

#include <gtest/gtest.h>

namespace {

// A look without items gives a null value, which equals none of the expected arrays, so the
// comparison fails instead of indexing a const object with a missing key.
Json items_of(const Json& look) { return look.contains("items") ? look["items"] : Json(); }

}  // namespace

TEST(PuppetLook, LayersDropMergeAndReplaceInOrder) {
    PuppetData data;
    data.standard();
    Json extra = Json::parse(R"({"replace_items": true, "items": ["shoes/boots"],
                                 "weapons": {"left": "club"}, "skin": "abcdef"})");
    Json look = Puppet::resolve_look("koi", "koi_teacher", extra);
    EXPECT_EQ(items_of(look), Json::parse(R"(["shoes/boots"])"));
    // replace_items clears the item list but not the weapons, which merge by hand: the empty right
    // comes from the layers below, the club from the extra one.
    EXPECT_EQ(look["weapons"], Json::parse(R"({"right": "", "left": "club"})"));
    EXPECT_EQ(look["tints"], Json::parse(R"({"top": "0000ff", "head": "00ff00"})"));
    EXPECT_EQ(look["skin"], "abcdef");
    EXPECT_FALSE(look.contains("ids"));

    // Without the extra layer the ID layer's own skin wins and the head slot is dropped.
    Json mid = Puppet::resolve_look("koi", "koi_teacher");
    EXPECT_EQ(items_of(mid), Json::parse(R"(["top/vest"])"));
    EXPECT_EQ(mid["skin"], "112233");
    EXPECT_EQ(mid["weapons"]["right"], "");
}

TEST(PuppetLook, ReplacedSlotKeepsItsFirstPosition) {
    PuppetData data;
    data.standard();
    EXPECT_EQ(items_of(Puppet::resolve_look("koi", "koi_ronin")), Json::parse(R"(["top/vest", "head/cap"])"));
    // A later item of the same slot in one list replaces the earlier one in place.
    Json extra = Json::parse(R"({"items": ["head/hood", "neck/scarf", "top/coat"]})");
    // Starting from top/vest, head/cap: the hood takes index 1, the scarf has no slot yet and is
    // appended, the coat takes index 0.
    EXPECT_EQ(items_of(Puppet::resolve_look("koi", "koi_ronin", extra)),
              Json::parse(R"(["top/coat", "head/hood", "neck/scarf"])"));
    // A slot removed and added again by a later layer enters at the end.
    Json re = Json::parse(R"({"remove": ["top"], "items": []})");
    Json again = Json::parse(R"({"items": ["top/vest"]})");
    Json first = Puppet::resolve_look("koi", "", re);
    EXPECT_EQ(items_of(first), Json::parse(R"(["head/cap"])"));
    data.write_json("art/sinners.json", Puppet::sinners());  // unchanged file, same cached map
    // Each call starts from the entry again, so the removal passed to the previous call left no
    // trace and the vest simply takes the coat's place ahead of the cap.
    EXPECT_EQ(items_of(Puppet::resolve_look("koi", "", again)), Json::parse(R"(["top/vest", "head/cap"])"));
}

TEST(PuppetLook, SkinHeightAndPosesAreReplacedWhole) {
    PuppetData data;
    Json s = PuppetData::sinners();
    s["koi"]["height"] = 900;
    s["koi"]["poses"] = {{"attack", {{"chest", 20}, {"elbow", 5}}}};
    data.write_json("art/sinners.json", s);
    Json extra = {{"poses", {{"hurt", {{"chest", 1}}}}}, {"height", 800}};
    Json look = Puppet::resolve_look("koi", "", extra);
    EXPECT_EQ(look["height"], 800);
    EXPECT_EQ(look["poses"], Json::parse(R"({"hurt": {"chest": 1}})"));
    EXPECT_EQ(look["skin"], "eeddcc");
    // The entry's own pose is still there, so resolving with an extra layer did not write into the
    // cached map.
    EXPECT_EQ(Puppet::resolve_look("koi")["poses"]["attack"]["chest"], 20);
}

TEST(PuppetLook, UnknownSinnerResolvesToAnEmptyLookWithTheLayers) {
    PuppetData data;
    data.standard();
    Json look =
        Puppet::resolve_look("nobody", "x", Json::parse(R"({"items": ["top/coat"], "tints": {"top": "ff00ff"}})"));
    EXPECT_EQ(items_of(look), Json::parse(R"(["top/coat"])"));
    EXPECT_EQ(look["tints"], Json::parse(R"({"top": "ff00ff"})"));
    // Wrong types in a hostile layer are ignored rather than thrown on.
    Json bad = Json::parse(R"({"items": "top/coat", "remove": 3, "weapons": [1], "replace_items": "yes"})");
    // The entry's items survive: the string "yes" does not count as true, so the list is not
    // cleared either.
    EXPECT_EQ(items_of(Puppet::resolve_look("koi", "", bad)), Json::parse(R"(["top/coat", "head/cap"])"));
}

TEST(PuppetLook, CustomLookOfBothKinds) {
    PuppetData data;
    data.standard();
    Json saved = Json::parse(R"({"items": [], "height": 950, "poses": {"idle": {"chest": 2}}, "skin": "000000"})");
    // A choice already stored in the look's own format comes back unchanged, empty item list
    // included; nothing of the Sinner or the ID is mixed in.
    EXPECT_EQ(Puppet::custom_look("koi", "koi_ronin", saved), saved);

    Json doll = Json::parse(R"({"top": "coat", "hat": "cap", "c1": "ff0000"})");
    Json c = Puppet::custom_look("koi", "koi_ronin", doll);
    // The other kind does not pick items: the coat it names is ignored in favour of the resolved
    // vest. Its c1 does count and becomes the tint of the top, while the head keeps 00ff00.
    EXPECT_EQ(c, Json::parse(R"({"replace_items": true, "items": ["top/vest", "head/cap"],
                                 "weapons": {"right": "sword"}, "tints": {"top": "ff0000", "head": "00ff00"},
                                 "skin": "eeddcc"})"));
    EXPECT_FALSE(c.contains("height"));
    EXPECT_FALSE(c.contains("poses"));

    Json none = Puppet::custom_look("nobody", "", doll);
    // Without an entry the keys are still present, with empty values and a white skin, and c1 adds
    // no tint.
    EXPECT_EQ(none,
              Json::parse(R"({"replace_items": true, "items": [], "weapons": {}, "tints": {}, "skin": "ffffff"})"));
}

TEST(PuppetFiles, SinnersFileIsRetriedUntilItReads) {
    PuppetData data;
    EXPECT_TRUE(Puppet::sinners().empty());
    data.write("art/sinners.json", "{ not json");
    EXPECT_TRUE(Puppet::sinners().empty());
    // Valid JSON that is not an object counts as a failed read too, so the next call tries again.
    data.write("art/sinners.json", "[1, 2]");
    EXPECT_TRUE(Puppet::sinners().empty());
    data.write_json("art/sinners.json", PuppetData::sinners());
    EXPECT_TRUE(Puppet::sinners().contains("koi"));
    // Read once: a later change of the file is not seen.
    data.write_json("art/sinners.json", Json::object());
    EXPECT_TRUE(Puppet::sinners().contains("koi"));
}

TEST(PuppetFiles, HasRigNeedsBothTheEntryAndTheRigFile) {
    PuppetData data;
    data.write_json("art/sinners.json", PuppetData::sinners());
    EXPECT_FALSE(Puppet::has_rig("koi"));
    data.write_json("art/puppet/rig.json", PuppetData::rig());
    EXPECT_TRUE(Puppet::has_rig("koi"));
    EXPECT_TRUE(Puppet::has_rig("koi_base"));
    // The rig file exists by now, so what is missing here is the entry.
    EXPECT_FALSE(Puppet::has_rig("melody"));
    EXPECT_FALSE(Puppet::has_rig(""));
}

TEST(PuppetFiles, LoadJsonGivesAnObjectOrNothing) {
    PuppetData data;
    data.write("a.json", R"({"k": 1})");
    data.write("b.json", "[1]");
    data.write("c.json", "{");
    EXPECT_EQ(Puppet::load_json("a.json"), Json::parse(R"({"k": 1})"));
    for (const char* p : {"b.json", "c.json", "missing.json", "../a.json", "/etc/hostname"}) {
        Json j = Puppet::load_json(p);
        // Both checks are needed, because a null value also reports itself as empty.
        EXPECT_TRUE(j.is_object() && j.empty()) << p;
    }
}

TEST(PuppetFiles, CatalogListsFoldersInCharacterOrder) {
    PuppetData data;
    for (const char* d : {"art/items/top/vest", "art/items/top/Coat", "art/items/top/apron", "art/weapons/sword",
                          "art/weapons/Axe", "art/items/secret"})
        std::filesystem::create_directories(data.dir / d);
    data.write("art/items/top/file.txt", "not a folder");
    // Plain character order puts capitals before small letters, hence Coat ahead of apron.
    EXPECT_EQ(Puppet::catalog("top"), (std::vector<std::string>{"Coat", "apron", "vest"}));
    EXPECT_EQ(Puppet::catalog("weapon"), (std::vector<std::string>{"Axe", "sword"}));
    EXPECT_TRUE(Puppet::catalog("shoes").empty());
    // Joined to art/items, "top/.." would list the item folders themselves, and an absolute path
    // would replace the base altogether.
    for (const char* bad : {"..", "../items", "top/..", "/tmp", "top\\x", ""})
        EXPECT_TRUE(Puppet::catalog(bad).empty()) << bad;
}

TEST(PuppetFiles, SlotOfAndSafeNames) {
    EXPECT_EQ(Puppet::slot_of("top/coat"), "top");
    EXPECT_EQ(Puppet::slot_of("top/coat/x"), "top");
    EXPECT_EQ(Puppet::slot_of("hat"), "hat");
    EXPECT_EQ(Puppet::slot_of(""), "");
    for (const char* ok : {"top/coat", "a/b"}) EXPECT_TRUE(Puppet::safe_item(ok)) << ok;
    // The last name has just one forward slash and so looks like slot and item; its backslashes
    // are what rule it out.
    for (const char* bad :
         {"top", "top/", "/coat", "top/coat/x", "../coat", "top/..", "top\\coat", "/etc/passwd", "top/coat\\..\\x"})
        EXPECT_FALSE(Puppet::safe_item(bad)) << bad;
}
