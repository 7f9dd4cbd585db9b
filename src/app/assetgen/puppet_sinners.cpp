// The Sinners look file: each Sinner's base look, matched to the doll (hair colour and style,
// outfit, prop, height), and a layer for each built-in ID with that ID's outfit, colours and arms.

#include "assetgen/puppet_rig.hpp"

#include <cmath>
#include <cstdio>

namespace PuppetRig {

namespace {

// One shoe colour shared by all Sinners; dress() writes it directly, so it does not pass through
// cloth().
const char* SHOES_TINT = "3a3038";

// What stays the same for a Sinner whichever ID is worn. The colours are six hex digits without a
// leading sign, and the style names become the last part of item paths such as
// "hair_front/curtain". The rows in bodies() are filled by position, so the field order here must
// match them.
struct Body {
    const char* key;
    // Used twice: it sets the figure's height in the output, and from 35 upwards it turns a coat
    // into a long coat.
    int doll_height;
    const char* skin;
    const char* hair;
    const char* eyes;
    const char* hair_front;
    const char* hair_back;
    const char* face;
    const char* shoes;
    std::vector<std::string> extra;  ///< items that belong to the Sinner whatever the ID
};

// The doll outfit of one ID, as the Roster dresses it.
struct Outfit {
    // Must begin with a Body's key and an underscore, because make_sinners() finds a Sinner's
    // outfits by that prefix. The row ending in "_base" also supplies the Sinner's default look.
    const char* id;
    const char* top;
    const char* bottom;
    const char* hat;
    // One accessory field serves several slots: glasses, mask and bandage choose the face, a scarf
    // goes to the outer slot and a cape to the back.
    const char* acc;
    const char* prop;
    const char* c1;
    const char* c2;
    const char* c3;
};

const std::vector<Body>& bodies() {
    static const std::vector<Body> b = {
        {"melody", 31, "f2d6c4", "a9d6f0", "5a7ea8", "curtain", "long", "shy", "loafers", {}},
        {"yaksovic", 37, "efd0b8", "6b4426", "4a3a2a", "spiky", "short", "fierce", "sneakers", {}},
        {"koi", 40, "f0d2b4", "1c1c24", "3d8bff", "side_swept", "ponytail", "calm", "sandals", {}},
        {"scarlet", 35, "c98d5e", "15131a", "5a2a1a", "long_bangs", "long_curls", "fierce", "boots", {}},
        {"nekomata",
         29,
         "f4dcc8",
         "8a5ad0",
         "ffb02e",
         "wild",
         "mane",
         "cheerful",
         "sneakers",
         {"head/wolf_ears", "back/wolf_tail"}},
        {"velvet", 35, "f2dccc", "eeeef4", "8a3a5a", "straight", "straight_long", "stern", "tall_boots", {}},
    };
    return b;
}

// A new row needs no other registration: make_sinners() scans the whole table for every body. Its
// prop has to be one that dress() translates, or the exact name of a weapon from make_weapons().
const std::vector<Outfit>& outfits() {
    static const std::vector<Outfit> o = {
        {"melody_base", "hoodie", "skirt", "none", "none", "knife", "8fa3b8", "2e3a5c", "e8f0f8"},
        {"melody_ghost", "dress", "long_skirt", "none", "none", "knife", "d8dce8", "a8b0c8", "5a6a8a"},
        {"melody_butcher", "apron", "skirt", "none", "mask", "cleaver", "e8e8ec", "3a3a4a", "b02a3a"},
        {"yaksovic_base", "jacket", "pants", "none", "bandage", "gauntlets", "5a6a3a", "2a2a30", "d8d0c0"},
        {"yaksovic_brawler", "vest", "pants", "cap", "none", "gauntlets", "7a3a2a", "3a3a48", "e0b050"},
        {"yaksovic_grudge", "armor", "pants", "none", "scarf", "gauntlets", "6b6f78", "2a2a30", "a02a2a"},
        {"koi_base", "kimono", "hakama", "none", "none", "katana", "2a3a6a", "4a4a58", "e8e0d0"},
        {"koi_teacher", "coat", "pants", "none", "glasses", "katana", "6a7a5a", "3a3a48", "e8e0d0"},
        {"koi_ronin", "kimono", "hakama", "none", "scarf", "katana", "1a1a2a", "2a2a3a", "9ab8e8"},
        {"scarlet_base", "jacket", "pants", "none", "none", "pistols", "d02a3a", "f0f0f0", "f0f0f0"},
        {"scarlet_queen", "uniform", "skirt", "crown", "none", "pistols", "f0f0f0", "c0283a", "c0283a"},
        {"scarlet_outlaw", "coat", "pants", "cowboy", "scarf", "pistols", "a01e2e", "e8e0d8", "f0f0f0"},
        {"nekomata_base", "shirt", "shorts", "none", "none", "polearm", "f0c040", "4a3a6a", "e8e0f8"},
        {"nekomata_squire", "armor", "shorts", "none", "scarf", "polearm", "9aa0b0", "4a3a6a", "e04040"},
        {"nekomata_lancer", "coat", "shorts", "none", "cape", "polearm", "2a2a4a", "1a1a2a", "d8d8f0"},
        {"velvet_base", "coat", "long_skirt", "none", "none", "broadsword", "2a2a34", "3a3a48", "c8a860"},
        {"velvet_warden", "armor", "long_skirt", "none", "cape", "broadsword", "4a5068", "2a2a3a", "e8e8f0"},
        {"velvet_exec", "dress", "long_skirt", "none", "mask", "broadsword", "6a1a2a", "2a1a20", "f0f0f0"},
    };
    return o;
}

// Very dark cloth is lifted a little, so that its folds and shading still read on the figure.
std::string cloth(const char* hex) {
    const Color c = Color::hex(hex);
    // Colours at or above the threshold go back as the same text, so only dark ones pass through
    // the float conversion and rounding below.
    if (c.brightness() >= 0.3f) return hex;
    const Color l = c.lightened(0.1f);
    // Six hex digits and the terminator take seven bytes, so eight are enough while the channels
    // stay within 0 to 1.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", static_cast<int>(std::lround(l.r * 255)),
                  static_cast<int>(std::lround(l.g * 255)), static_cast<int>(std::lround(l.b * 255)));
    return buf;
}

// A whole look (items, weapons, tints, skin) for one Sinner in one doll outfit.
Json dress(const Body& b, const Outfit& o) {
    const std::string top = o.top, acc = o.acc, hat = o.hat, prop = o.prop;
    Json items = Json::array();
    Json tints = Json::object();
    // A face accessory replaces the Sinner's own expression: melody_butcher wears a mask and gets
    // "face/masked" instead of "face/shy".
    items.push_back(std::string("face/") + (acc == "glasses"   ? "glasses"
                                            : acc == "mask"    ? "masked"
                                            : acc == "bandage" ? "bandaged"
                                                               : b.face));
    items.push_back(std::string("hair_front/") + b.hair_front);
    items.push_back(std::string("hair_back/") + b.hair_back);
    // Open garments of the doll are a top under an outer layer here.
    const bool open = top == "jacket" || top == "coat";
    // The garment worn beneath is implied by the outer one: a shirt under a jacket, a turtleneck
    // under a coat. Other tops keep their own name.
    items.push_back("top/" + (top == "jacket" ? std::string("shirt") : top == "coat" ? "turtleneck" : top));
    // The outer slot takes one garment, so a scarf is added only when the top is not open. Height
    // decides the coat's cut: velvet_base at 35 gets "outer/long_coat", nekomata_lancer at 29
    // keeps "outer/coat".
    if (open)
        items.push_back("outer/" + std::string(top == "coat" && b.doll_height >= 35 ? "long_coat" : top));
    else if (acc == "scarf")
        items.push_back("outer/scarf");
    items.push_back(std::string("bottom/") + o.bottom);
    items.push_back(std::string("shoes/") + b.shoes);
    for (const std::string& e : b.extra) items.push_back(e);
    if (hat != "none") items.push_back("head/" + hat);
    if (acc == "cape") items.push_back("back/cape");

    tints["face"] = b.eyes;
    tints["hair_front"] = b.hair;
    tints["hair_back"] = b.hair;
    // The main colour c1 belongs to the garment seen outermost. For a jacket or coat that is the
    // outer layer, and the top beneath takes c3; otherwise the top takes c1 itself.
    tints["top"] = cloth(open ? o.c3 : o.c1);
    if (open) tints["outer"] = cloth(o.c1);
    if (!open && acc == "scarf") tints["outer"] = cloth(o.c3);
    tints["bottom"] = cloth(o.c2);
    tints["shoes"] = SHOES_TINT;
    // Without a cape the back slot takes the hair colour, which makes Nekomata's tail match her
    // hair. With one, the slot's single tint is c3, as for nekomata_lancer, who has both tail and
    // cape.
    tints["back"] = acc == "cape" ? o.c3 : b.hair;
    // Crown and cowboy hat have fixed colours, and other hats take c3, so the cap of
    // yaksovic_brawler is e0b050. With no hat the slot follows the hair, which colours the wolf
    // ears.
    tints["head"] = hat == "crown" ? "e0b030" : hat == "cowboy" ? "7a4a2a" : hat == "none" ? b.hair : o.c3;

    // Both arm keys are written in every branch, so a layer states both hands and not just the
    // armed one.
    Json weapons = Json::object();
    if (prop == "gauntlets") {
        weapons["arm_f"] = "gauntlet";
        weapons["arm_b"] = "gauntlet";
    } else if (prop == "pistols") {
        weapons["arm_f"] = "pistol_red";
        weapons["arm_b"] = "pistol_white";
    } else if (prop == "polearm") {
        weapons["arm_f"] = "spear";
        weapons["arm_b"] = "";
    } else if (prop == "broadsword") {
        weapons["arm_f"] = "broadsword";
        weapons["arm_b"] = "leash";
    } else {
        // Knife, cleaver and katana are already weapon names and pass through unchanged, held in
        // the front arm.
        weapons["arm_f"] = prop;
        weapons["arm_b"] = "";
    }
    return {{"items", std::move(items)}, {"tints", std::move(tints)}, {"weapons", std::move(weapons)}};
}

}  // namespace

// Appends a single JSON file holding one entry per body: the base look at the top level and the
// per-ID layers under "ids".
void make_sinners(std::vector<File>& out) {
    Json all = Json::object();
    for (const Body& b : bodies()) {
        const std::string base = std::string(b.key) + "_base";
        Json entry;
        // The base look has to come first, because the assignment replaces the whole entry and
        // would wipe fields set earlier. A body with no "_base" row would end up without items,
        // tints or weapons.
        for (const Outfit& o : outfits())
            if (base == o.id) entry = dress(b, o);
        entry["skin"] = b.skin;
        // The dolls' heights, a little closer together so the smallest still reads at battle size.
        entry["height"] = std::round(300 + 17.5 * b.doll_height);
        Json ids = Json::object();
        for (const Outfit& o : outfits()) {
            const std::string id = o.id;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The underscore keeps a key from also claiming the IDs of a longer key that
            // begins with it. The base outfit passes too and gets its own layer.
            if (id.rfind(std::string(b.key) + "_", 0) != 0) continue;
            // Each ID replaces the whole outfit, so the layer reads on its own.
            Json layer = dress(b, o);
            layer["replace_items"] = true;
            ids[id] = std::move(layer);
        }
        entry["ids"] = std::move(ids);
        all[b.key] = std::move(entry);
    }
    File f;
    f.path = "art/sinners.json";
    f.text = all.dump(1) + "\n";
    out.push_back(std::move(f));
}

}  // namespace PuppetRig
