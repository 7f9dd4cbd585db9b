/*
 * Draws the art that is made in code into labelled grids and saves each grid as a PNG file. The
 * subcommand gathers pictures and captions into lists of entries, turns each list into one sheet
 * image, and keeps the finished sheets with their file names. Files are written only after all
 * sheets are drawn, in the order they were added. A failed save ends the run with status 1 and
 * leaves the files written before it in place.
 */
#include "cli/art_sheet.hpp"

#include "art/doll.hpp"
#include "art/ink_canvas.hpp"
#include "art/png_write.hpp"
#include "art/sprites.hpp"
#include "cli/arg_parser.hpp"
#include "content/roster.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char* ART_SHEET = "art-sheet";
constexpr Rgba8 BACKDROP{38, 33, 46, 255};
constexpr Rgba8 CELL{52, 46, 62, 255};
constexpr Rgba8 TEXT{214, 205, 222, 255};

// A 3 x 5 pixel font for the captions: each glyph is five rows of three bits, high bit left.
struct Glyph {
    char ch;
    std::array<uint8_t, 5> rows;
};
constexpr Glyph FONT[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'_', {0, 0, 0, 0, 7}}, {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {'#', {5, 7, 5, 7, 5}},
};
constexpr int GLYPH_PX = 2;              // sheet pixels per font pixel
constexpr int CHAR_W = 4 * GLYPH_PX;     // three columns and a gap
constexpr int CAPTION_H = 7 * GLYPH_PX;  // five rows and a margin

void draw_text(Image& img, int x, int y, std::string_view text) {
    for (char raw : text) {
        // The font has capitals only, so lower-case keys are raised before the lookup.
        char ch = (raw >= 'a' && raw <= 'z') ? static_cast<char>(raw - 'a' + 'A') : raw;
        // A character without a glyph, such as a space, draws nothing but still moves the pen on,
        // so it leaves a gap one character wide.
        for (const Glyph& g : FONT) {
            if (g.ch != ch) continue;
            // Shifting 4 right by the column gives the masks 4, 2 and 1, which test the left,
            // middle and right bit. Each set bit becomes a block of GLYPH_PX by GLYPH_PX pixels.
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 3; ++col)
                    if (g.rows[r] & (4 >> col))
                        for (int dy = 0; dy < GLYPH_PX; ++dy)
                            for (int dx = 0; dx < GLYPH_PX; ++dx)
                                img.set(x + col * GLYPH_PX + dx, y + r * GLYPH_PX + dy, TEXT);
        }
        x += CHAR_W;
    }
}

struct Entry {
    std::string caption;
    Image art;
};

// Lays entries out left to right in rows of `cols`, every cell the size of the largest picture,
// pictures enlarged by `scale` and standing on the cell's bottom edge.
Image contact_sheet(const std::vector<Entry>& entries, int cols, int scale) {
    // Starting at 1 keeps the cell size above zero even for an empty list.
    int aw = 1, ah = 1;
    size_t longest = 0;
    for (const Entry& e : entries) {
        aw = std::max(aw, e.art.width());
        ah = std::max(ah, e.art.height());
        longest = std::max(longest, e.caption.size());
    }
    const int pad = 2 * scale;
    // The cell is as wide as the larger of the widest picture and the longest caption. At scale 6,
    // a picture 32 wide needs 192 pixels and a caption of 10 characters needs 80, so the cell is
    // 192 + 24 = 216 wide.
    const int cell_w = std::max(aw * scale, static_cast<int>(longest) * CHAR_W) + 2 * pad;
    const int cell_h = ah * scale + 2 * pad + CAPTION_H;
    const int n = static_cast<int>(entries.size());
    // Short lists get no empty columns, and the lower bound of 1 keeps the divisions below from
    // dividing by zero when there are no entries.
    cols = std::max(1, std::min(cols, n));
    // Rounds up so that a part-filled last row counts: 10 entries in 4 columns give 13 / 4 = 3
    // rows.
    const int rows = (n + cols - 1) / cols;
    Image sheet(cols * (cell_w + pad) + pad, rows * (cell_h + pad) + pad);
    sheet.fill(BACKDROP);
    for (int i = 0; i < n; ++i) {
        const int x0 = pad + (i % cols) * (cell_w + pad), y0 = pad + (i / cols) * (cell_h + pad);
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < cell_w; ++x) sheet.set(x0 + x, y0 + y, CELL);
        const Image big = entries[i].art.scaled(scale);
        // Taking off the picture's own height puts every bottom edge on the same line, so sizes
        // within a row can be compared. The caption starts below that line.
        sheet.blit(big, x0 + (cell_w - big.width()) / 2, y0 + pad + ah * scale - big.height());
        draw_text(sheet, x0 + pad / 2, y0 + cell_h - CAPTION_H + GLYPH_PX, entries[i].caption);
    }
    return sheet;
}

// The body every layer sheet is drawn on: tall enough for the wide torso, short hair that hides
// no hat, and garment colours that tell the three look colours apart.
constexpr std::string_view LAYER_SINNER = "yaksovic";
Json base_look() { return Json{{"c1", "4a6a9a"}, {"c2", "3a3a48"}, {"c3", "e0b050"}}; }

// Gives one entry per option, captioned with the option itself. Each starts from a new base look
// with only `key` set, so the pictures differ in that layer alone.
std::vector<Entry> layer_entries(std::string_view key, const std::vector<std::string>& options) {
    std::vector<Entry> out;
    for (const std::string& opt : options) {
        Json look = base_look();
        look[std::string(key)] = opt;
        out.push_back({opt, Doll::render(LAYER_SINNER, look)});
    }
    return out;
}

// The smooth surface has no figure of its own in the game; this sampler shows every kind of mark it
// makes: outlined and shaded ellipses, shapes, locks, bands, teeth and plain strokes.
Image ink_sampler() {
    InkCanvas c(96, 96, 3);
    const Color ink_body = Color::hex("39457a"), lantern = Color::hex("ffe36b");
    c.band({{6, 27}, {10, 24}, {16, 27}, {22, 24}, {26, 27}}, 2.2, Color::hex("1d2340"));
    c.ellipse({16, 15}, {10, 9}, ink_body);
    for (int i = 0; i < 5; ++i) {
        // The five locks start 3.5 apart, at x = 8.5 to 22.5. The sideways offset of the third
        // point goes from -1.2 to 1.2, so they fan out from left to right.
        double x = 8.5 + i * 3.5;
        c.shape(InkCanvas::lock({x - 1.6, 6.5}, {x + 1.6, 6.5}, {x - 1.2 + i * 0.6, 1.0}, {-0.6, 0}),
                Color::hex("2a3360"), 1.0, 0.2);
    }
    c.ellipse({16, 13}, {4.5, 3.5}, Color::hex("e8f4ff"), 1.2, 0.15);
    c.ellipse({16, 13}, {2.4, 2.4}, Color::hex("3ec7d6"), 0.0, 0.2);
    c.fill(InkCanvas::rect(15.6, 11, 0.8, 4), Color::hex("0a0c18"));
    InkCanvas::Poly mouth = InkCanvas::teeth({10, 19}, {22, 19}, 6, 1.4);
    // The two lower corners close the mouth under its toothed edge. The right one comes first
    // because the edge runs from x = 10 to 22, and the other order would make the outline cross
    // itself.
    mouth.push_back({22, 21.5});
    mouth.push_back({10, 21.5});
    c.shape(mouth, Color::hex("0a0c18"), 0.8, 0.0);
    c.shape(InkCanvas::teeth({10.5, 19.2}, {21.5, 19.2}, 6, 1.1), Color::hex("e8f4ff"), 0.0, 0.0);
    c.ellipse({27, 25}, {2.2, 2.8}, lantern, 1.0, 0.3);
    c.stroke(InkCanvas::curve({27, 22}, {29, 18}, {24, 17}), 0.5);
    return c.finish();
}

}  // namespace

int run_art_sheet(const std::vector<std::string>& args) {
    ArgParser a(
        ART_SHEET,
        "Usage: art-sheet --out DIR [--scale N]\n"
        "  Writes contact sheets of every creature, doll and doll layer as PNG files into DIR.\n",
        {
            ArgSpec::value("--out", ArgKind::path, "DIR", "the folder to write into, made when missing (needed)"),
            ArgSpec::whole("--scale", "N", "sheet pixels per art pixel, 1 to 16 (default 6)", 1, 16),
        });
    if (!a.parse(args)) return a.usage_error(a.error());
    // Help is answered before the check for --out, so --help works on its own.
    if (a.help()) return a.print_help();
    if (!a.has("--out")) return a.usage_error("--out is needed");
    const std::string out_dir = a.text("--out");
    const int scale = static_cast<int>(a.integer("--scale", 6));
    const fs::path dir(out_dir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder is tested instead of the result of create_directories, which is also false when
    // the folder already exists. Passing `ec` keeps both calls from throwing on a file system
    // error.
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "%s: cannot create %s\n", ART_SHEET, out_dir.c_str());
        return 1;
    }

    std::vector<std::pair<std::string, Image>> sheets;

    std::vector<Entry> creatures;
    for (const std::string& key : Sprites::KEYS) creatures.push_back({key, Sprites::image(key)});
    creatures.push_back({"missing", Sprites::image("missing")});
    sheets.push_back({"creatures.png", contact_sheet(creatures, 4, scale)});

    std::vector<Entry> ids;
    for (const auto& [key, rec] : Roster::ids().items())
        ids.push_back({key, Doll::render(rec_str(rec, "sinner"), rec_obj(rec, "look"))});
    // Rows break by position alone, so a Sinner's IDs share a row only while the roster lists them
    // together in threes.
    sheets.push_back({"ids.png", contact_sheet(ids, 3, scale)});

    std::vector<Entry> sinners;
    // An empty look leaves every choice to the doll's defaults.
    for (const std::string& s : Roster::ORDER) sinners.push_back({s, Doll::render(s, Json::object())});
    sheets.push_back({"sinners.png", contact_sheet(sinners, 6, scale)});

    sheets.push_back({"tops.png", contact_sheet(layer_entries("top", Doll::TOPS), 5, scale)});
    sheets.push_back({"bottoms.png", contact_sheet(layer_entries("bottom", Doll::BOTTOMS), 5, scale)});
    sheets.push_back({"hats.png", contact_sheet(layer_entries("hat", Doll::HATS), 5, scale)});
    sheets.push_back({"accs.png", contact_sheet(layer_entries("acc", Doll::ACCS), 4, scale)});
    sheets.push_back({"props.png", contact_sheet(layer_entries("prop", Doll::PROPS), 6, scale)});

    std::vector<Entry> hair;
    for (const std::string& style : Doll::HAIR_STYLES) {
        // Hair belongs to the body and not to the look, so each pass changes its own copy of the
        // body and leaves the look as it is.
        DollBody body = Doll::body_of(LAYER_SINNER);
        body.hair_style = style;
        hair.push_back({style, Doll::render(body, DollLook::from_record(base_look()))});
    }
    sheets.push_back({"hair.png", contact_sheet(hair, 6, scale)});

    // Light and dark garments and hair, to check the shading and the hair highlight both ways.
    std::vector<Entry> colors;
    for (const char* c : {"f0f0f0", "c0283a", "1a1a22", "e0b030"}) {
        // The same colour goes to c1, c2 and, below, the hair, while c3 stays a fixed grey.
        Json look = {{"top", "coat"}, {"c1", c}, {"c2", c}, {"c3", "6b6f78"}};
        DollBody body = Doll::body_of(LAYER_SINNER);
        body.hair = Color::hex(c);
        colors.push_back({std::string("#") + c, Doll::render(body, DollLook::from_record(look))});
    }
    sheets.push_back({"colors.png", contact_sheet(colors, 4, scale)});

    // The sampler is enlarged by half the scale: 3 at the default of 6. Scale 1 would round down
    // to 0, so it is held at 1.
    sheets.push_back({"ink.png", contact_sheet({{"ink_canvas", ink_sampler()}}, 1, std::max(1, scale / 2))});

    for (const auto& [name, img] : sheets) {
        const fs::path file = dir / name;
        std::string error;
        if (!PngWrite::save(img, file.string(), PngWrite::Effort::SMALL, &error)) {
            std::fprintf(stderr, "%s: %s\n", ART_SHEET, error.c_str());
            return 1;
        }
        std::printf("%s\n", file.string().c_str());
    }
    // The list of file names is output too: if it could not be written, the status is 1 even
    // though the pictures were saved.
    return finish_output(ART_SHEET) ? 0 : 1;
}
