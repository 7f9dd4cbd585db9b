#pragma once
// The small full-figure pixel portrait of a Sinner: a fixed body (height, colours, hair style) dressed
// in an ID's look (garments, hat, accessory, prop, three colours). The art of last resort, so every
// ID always has a picture. Textures and their cache live in the game layer; `cache_key` is the key
// they share.

#include "art/image.hpp"
#include "combat/record.hpp"

#include <string>
#include <string_view>
#include <vector>

class PixelCanvas;

/// A Sinner's build as the doll reads it from the "body" of a Sinner record.
struct DollBody {
    int height = 35;  ///< whole pixels from the ground row up, clamped to 16..46
    Color skin = Color::hex("f0d2b4");
    Color hair = Color::hex("3a2a2a");
    Color eyes = Color::hex("3a2a2a");
    std::string hair_style = "short";

    /// Reads "height", "skin", "hair", "eyes", "hair_style"; missing or malformed entries keep the
    /// defaults above.
    static DollBody from_record(const Json& body);
};

/// The dress-up choices of a doll look record. Names outside the option lists are kept as given
/// and draw nothing for their layer.
struct DollLook {
    std::string top = "shirt";
    std::string bottom = "pants";
    std::string hat = "none";
    std::string acc = "none";
    std::string prop = "none";
    std::string idle;  ///< empty when the record has none; the battle actor then breathes
    Color c1 = Color::hex("6b6f78");
    Color c2 = Color::hex("2a2a34");
    Color c3 = Color::hex("f0f0f0");

    /// Any dictionary is a valid look: missing keys, wrong types and bad colours take the defaults.
    static DollLook from_record(const Json& look);
};

/// Rows and columns of a figure, all derived from the body height.
struct DollGeometry {
    int top;         ///< top row of the head
    double head_cy;  ///< the head's centre row
    int neck;
    int hip;
    double cx;    ///< the figure's centre line; truncated to 15 where a column is needed
    bool narrow;  ///< height 31 or less: slimmer torso and closer hands
    int tl, tr;   ///< first and last torso column
    int rx, lx;   ///< centre columns of the right and left hand
    int leg;      ///< rows from the hip to the ground
    int hand_y;
};

class Doll {
public:
    static constexpr int W = 32;
    static constexpr int H = 48;
    static constexpr int GROUND = 47;

    static const std::vector<std::string> TOPS;
    static const std::vector<std::string> BOTTOMS;
    static const std::vector<std::string> HATS;
    static const std::vector<std::string> ACCS;
    static const std::vector<std::string> PROPS;
    static const std::vector<std::string> IDLES;
    static const std::vector<std::string> HAIR_STYLES;

    static constexpr Color SHOES = Color::hex("2a2228");

    /// The geometry of a figure of the given height (clamped like DollBody::height).
    static DollGeometry geometry(int height);

    /// A new 32 x 48 image of the Sinner `sinner` (a key of Roster::SINNERS) wearing `look`. A key
    /// outside the table is drawn on the default DollBody.
    static Image render(std::string_view sinner, const Json& look);
    /// The same from an explicit body and look.
    static Image render(const DollBody& body, const DollLook& look);

    /// The body record of a Sinner key, or the default body.
    static DollBody body_of(std::string_view sinner);

    /// Texture cache key: the Sinner key followed by the look as JSON with its keys sorted, so
    /// equal looks share one entry whatever their key order.
    static std::string cache_key(std::string_view sinner, const Json& look);

private:
    struct Ctx;
    static void _polearm(PixelCanvas& c, const Ctx& k);
    static void _back_hair(PixelCanvas& c, const Ctx& k);
    static void _bottom(PixelCanvas& c, const Ctx& k);
    static void _top(PixelCanvas& c, const Ctx& k);
    static void _coat_tails(PixelCanvas& c, const Ctx& k);
    static void _face(PixelCanvas& c, const Ctx& k);
    static void _face_acc(PixelCanvas& c, const Ctx& k);
    static void _front_hair(PixelCanvas& c, const Ctx& k);
    static void _hat(PixelCanvas& c, const Ctx& k);
    static void _body_acc(PixelCanvas& c, const Ctx& k);
    static void _prop(PixelCanvas& c, const Ctx& k);
    /// Fills rows y0..y1 whose inclusive column span runs linearly from [l0, r0] to [l1, r1].
    static void _trapezoid(PixelCanvas& c, int y0, int l0, int r0, int y1, int l1, int r1, Color col);
};
