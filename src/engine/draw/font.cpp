/*
 * Finds font faces through fontconfig, rasterises glyphs with FreeType and packs them into shared
 * atlas textures. The Font methods hold no glyph data here; they forward to one process-wide
 * FontSystem, which owns the faces, the caches and the pages. A glyph request goes from its cache
 * key to a face, then to a pixel size, an optional reshaping or stroke, and last to a spot on the
 * current page. Results stay cached, failed ones included, so a repeated request costs a single
 * lookup. Text arrives as UTF-8 and is decoded by utf8_next, which turns malformed input into
 * U+FFFD.
 */
#include "draw/font.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Width and height of an atlas page in pixels; at four bytes per pixel one page takes 4 MiB.
constexpr int PAGE_SIZE = 1024;
// Must stay below 512, because the glyph cache key gives the size nine bits.
constexpr int MAX_SIZE = 400;         // larger requests are drawn at this size
constexpr float MAX_OUTLINE = 64.0f;  // pixels

// An opened FreeType face. The size is state inside the FT_Face, so everyone who loads from it
// must go through _set_size first.
struct Face {
    FT_Face face = nullptr;
    std::string path;
    // Starts at 0, which no clamped request equals, so the first _set_size really sets it.
    int size = 0;  // the pixel size last set
};

// Vertical measures in pixels; descent is stored as a positive distance below the baseline.
struct Metrics {
    float ascent, descent, height;
};

// Everything behind the fonts: the FreeType library, the faces that were opened, the fallback
// choice per character and the atlas pages. Lives until the program ends.
class FontSystem {
public:
    // Built on the first call, so fontconfig and FreeType start when text is first needed.
    static FontSystem& get() {
        static FontSystem sys;
        return sys;
    }

    bool ok() const { return !faces_.empty(); }
    std::string face_path_for(uint32_t cp) {
        int fi = _face_for(cp);
        return fi < 0 ? std::string() : faces_[static_cast<size_t>(fi)].path;
    }
    const std::string& primary_path() const { return primary_path_; }
    const std::string& error() const { return error_; }

    // A font's position in this list is its id in the glyph cache keys, so entries must not be
    // removed or reordered.
    std::vector<std::shared_ptr<Font>> fonts;

    const Glyph& glyph(const Font& font, int font_id, uint32_t cp, int size, float outline);
    const Metrics& metrics(int size);

private:
    FontSystem();
    ~FontSystem();
    int _face_for(uint32_t cp);
    int _open(const std::string& path, int index);
    bool _set_size(Face& f, int size);
    void _place(const uint8_t* rows, int pitch, int w, int h, Glyph& out);

    FT_Library lib_ = nullptr;
    FT_Stroker stroker_ = nullptr;
    // Index 0 is the primary face. Opening a face may reallocate the vector, so hold indices, not
    // references, across _open and _face_for.
    std::vector<Face> faces_;
    std::string primary_path_;
    std::string error_;
    std::unordered_map<uint32_t, int> fallback_;  // code point -> face index, -1: none has it
    std::unordered_map<uint64_t, Glyph> glyphs_;  // node-based, so references stay valid
    std::unordered_map<int, Metrics> metrics_;
    std::vector<std::shared_ptr<Texture>> pages_;
    // Next free spot on the last page and the height of the tallest glyph in the current row.
    int pen_x_ = 0, pen_y_ = 0, row_h_ = 0;
    Glyph empty_;
};

// Runs the usual fontconfig match on pat, which the caller still owns. The path is copied out
// before the match is destroyed, since the string belongs to it. Returns an empty path when
// nothing matched.
std::string fc_match(FcPattern* pat, int* index) {
    std::string path;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        FcPatternDestroy(match);
    }
    return path;
}

FontSystem::FontSystem() {
    if (FT_Init_FreeType(&lib_) != 0) {
        lib_ = nullptr;
        error_ = "FreeType could not start.";
        return;
    }
    FT_Stroker_New(lib_, &stroker_);
    if (FcInit()) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        if (pat) {
            int index = 0;
            std::string path = fc_match(pat, &index);
            FcPatternDestroy(pat);
            // The result must be 0, since the rest of the class takes faces_[0] as the primary
            // face.
            if (!path.empty() && _open(path, index) == 0) primary_path_ = path;
        }
    }
    if (faces_.empty()) {
        error_ = "No font was found. Install the package fonts-dejavu-core (apt install fonts-dejavu-core).";
    }
}

FontSystem::~FontSystem() {
    // Faces and the stroker must go before the library they were created from.
    for (Face& f : faces_) FT_Done_Face(f.face);
    if (stroker_) FT_Stroker_Done(stroker_);
    if (lib_) FT_Done_FreeType(lib_);
    // No fontconfig object outlives this point; releasing its configuration keeps leak checkers quiet.
    FcFini();
}

// Returns the index of the face for this path, reusing one already opened, or -1 when FreeType
// cannot load it.
int FontSystem::_open(const std::string& path, int index) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].path == path) return static_cast<int>(i);
    if (!lib_) return -1;
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, path.c_str(), index, &face) != 0 || !face) return -1;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces_.push_back(Face{face, path, 0});
    return static_cast<int>(faces_.size() - 1);
}

// Picks the face for a character: the primary if it has it, else the cached or newly searched
// fallback, else -1. May open faces and so grow faces_.
int FontSystem::_face_for(uint32_t cp) {
    if (faces_.empty()) return -1;
    if (FT_Get_Char_Index(faces_[0].face, cp) != 0) return 0;
    auto it = fallback_.find(cp);
    if (it != fallback_.end()) return it->second;
    int found = -1;
    // Ask fontconfig for installed faces that cover this character, best match first.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* cs = FcCharSetCreate();
    if (pat && cs) {
        FcCharSetAddChar(cs, cp);
        FcPatternAddCharSet(pat, FC_CHARSET, cs);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
        if (set) {
            for (int i = 0; i < set->nfont && found < 0; ++i) {
                FcCharSet* have = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch || !have) continue;
                if (!FcCharSetHasChar(have, cp)) continue;
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                int fi = _open(reinterpret_cast<char*>(file), index);
                // The face's own character map has the last word, whatever fontconfig's coverage
                // says; if it lacks the character the search goes on.
                if (fi >= 0 && FT_Get_Char_Index(faces_[static_cast<size_t>(fi)].face, cp) != 0) found = fi;
            }
            FcFontSetDestroy(set);
        }
    }
    if (cs) FcCharSetDestroy(cs);
    if (pat) FcPatternDestroy(pat);
    // Misses are stored too, so an unsupported character triggers the slow font search once.
    fallback_[cp] = found;
    return found;
}

bool FontSystem::_set_size(Face& f, int size) {
    if (f.size == size) return true;
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(size)) != 0) {
        // Bitmap-only faces offer fixed sizes; take the first.
        if (f.face->num_fixed_sizes > 0 && FT_Select_Size(f.face, 0) == 0) {
            // Records the requested size, not the strike's real one, so that the next call with
            // this size returns early.
            f.size = size;
            return true;
        }
        return false;
    }
    f.size = size;
    return true;
}

// Cached per size and taken from the primary face alone, so fallback glyphs do not change line
// spacing. Without a usable face the estimate stands: size 10 gives ascent 8, descent 2 and height
// 12.
const Metrics& FontSystem::metrics(int size) {
    auto it = metrics_.find(size);
    if (it != metrics_.end()) return it->second;
    Metrics m{size * 0.8f, size * 0.2f, size * 1.2f};
    if (!faces_.empty() && _set_size(faces_[0], size)) {
        const FT_Size_Metrics& sm = faces_[0].face->size->metrics;
        m.ascent = static_cast<float>(sm.ascender) / 64.0f;
        // FreeType counts in 1/64 pixel with y up, so the descender is normally negative: -256
        // becomes 4 pixels.
        m.descent = static_cast<float>(-sm.descender) / 64.0f;
        m.height = static_cast<float>(sm.height) / 64.0f;
    }
    return metrics_.emplace(size, m).first->second;
}

// Copies a coverage bitmap into the atlas, filling rows left to right and top to bottom, and sets
// the page and uv of out. An empty bitmap, such as a space, leaves both untouched.
void FontSystem::_place(const uint8_t* rows, int pitch, int w, int h, Glyph& out) {
    if (w <= 0 || h <= 0) return;
    // A clear pixel is kept on each side, so 1022 is the largest side that fits; bigger glyphs get
    // no page.
    if (w > PAGE_SIZE - 2 || h > PAGE_SIZE - 2) return;
    if (pages_.empty() || pen_x_ + w + 1 > PAGE_SIZE) {
        pen_x_ = 1;
        // The next row starts below the tallest glyph of this one plus a clear pixel.
        pen_y_ += row_h_ + 1;
        row_h_ = 0;
    }
    if (pages_.empty() || pen_y_ + h + 1 > PAGE_SIZE) {
        // Glyph pixels are white with coverage in alpha, so filtering never darkens the edges.
        std::vector<uint8_t> blank(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 4, 0);
        for (size_t i = 0; i < blank.size(); i += 4) blank[i] = blank[i + 1] = blank[i + 2] = 255;
        pages_.push_back(Texture::from_rgba(PAGE_SIZE, PAGE_SIZE, std::move(blank), Filter::LINEAR));
        pen_x_ = 1;
        pen_y_ = 1;
        row_h_ = 0;
    }
    Texture& page = *pages_.back();
    std::vector<uint8_t>& px = page.pixels_mut();
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rows + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* dst = px.data() + (static_cast<size_t>(pen_y_ + y) * PAGE_SIZE + static_cast<size_t>(pen_x_)) * 4;
        for (int x = 0; x < w; ++x) dst[x * 4 + 3] = src[x];
    }
    // Glyphs lie a clear pixel apart, so the ones placed before read none of these pixels: text
    // kept from earlier frames stays kept while new glyphs arrive.
    page.mark_added_rows(pen_y_, pen_y_ + h);
    // A plain pointer suffices because pages_ keeps each page alive. The uv is in page pixels, not
    // 0..1.
    out.page = &page;
    out.uv = Rect{static_cast<float>(pen_x_), static_cast<float>(pen_y_), static_cast<float>(w), static_cast<float>(h)};
    pen_x_ += w + 1;
    row_h_ = std::max(row_h_, h);
}

// Returns the cached glyph or builds it. The reference stays valid, as entries are not erased.
const Glyph& FontSystem::glyph(const Font& font, int font_id, uint32_t cp, int size, float outline) {
    size = std::clamp(size, 1, MAX_SIZE);
    outline = std::clamp(outline, 0.0f, MAX_OUTLINE);
    const uint64_t oq = static_cast<uint64_t>(std::lround(outline * 4.0f));
    // The code point takes bits 0-23, the outline in quarter pixels 24-34, the size 35-43 and the
    // font id the rest. Outlines 2.0 and 2.1 both round to 8 and share an entry.
    const uint64_t key =
        (static_cast<uint64_t>(font_id) << 44) | (static_cast<uint64_t>(size) << 35) | (oq << 24) | (cp & 0xFFFFFFu);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // Inserted before any work, so each early return below leaves a cached entry and the failure
    // is not retried.
    Glyph& g = glyphs_[key];

    int fi = _face_for(cp);
    uint32_t use_cp = cp;
    if (fi < 0) {
        // No installed face has it: the replacement character, else the face's own missing glyph.
        fi = faces_.empty() ? -1 : 0;
        use_cp = 0xFFFD;
        if (fi == 0 && FT_Get_Char_Index(faces_[0].face, use_cp) == 0) use_cp = 0;
    }
    if (fi < 0) return g;
    // Taken after _face_for, which may have moved the vector's contents.
    Face& f = faces_[static_cast<size_t>(fi)];
    if (!_set_size(f, size)) return g;
    const FontVariant& v = font.variant();
    const bool transformed = v.condense != 1.0f || v.shear != 0.0f;
    FT_UInt index = use_cp ? FT_Get_Char_Index(f.face, use_cp) : 0;
    // Hinting fits the outline to the pixel grid, which a later condense or shear would undo, so
    // it is off for those variants.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (transformed ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Glyph(f.face, index, flags) != 0 && FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) != 0) return g;
    FT_GlyphSlot slot = f.face->glyph;
    float advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (v.embolden != 0.0f) {
            // In 1/64 pixel and proportional to size: embolden 0.5 at size 32 gives 64, one pixel,
            // which the advance also gains.
            auto strength = static_cast<FT_Pos>(std::lround(v.embolden * static_cast<float>(size) * 4.0f));
            FT_Outline_Embolden(&slot->outline, strength);
            advance += static_cast<float>(strength) / 64.0f;
        }
        if (transformed) {
            FT_Matrix m;
            // FreeType matrices are 16.16 fixed point, 65536 being 1. With y up, a positive shear
            // leans the top to the right.
            m.xx = static_cast<FT_Fixed>(std::lround(v.condense * 65536.0f));
            m.xy = static_cast<FT_Fixed>(std::lround(v.shear * 65536.0f));
            m.yx = 0;
            m.yy = 0x10000;
            FT_Outline_Transform(&slot->outline, &m);
            advance *= v.condense;
        }
    }
    // Spacing is added last, so condensing does not scale it: (20 + 1) * 0.8 + 2 gives 18.8.
    g.advance = advance + v.spacing;

    if (outline > 0.0f && slot->format == FT_GLYPH_FORMAT_OUTLINE && stroker_) {
        FT_Glyph gl = nullptr;
        if (FT_Get_Glyph(slot, &gl) == 0) {
            // The stroker takes a radius in 1/64 pixel, so an outline of 4 passes 128 and reaches
            // 2 pixels beyond the shape.
            FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(std::lround(outline * 0.5f * 64.0f)),
                           FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps the outer border, giving a filled, enlarged silhouette to draw behind the
            // plain glyph. Each successful step replaces gl, so the one FT_Done_Glyph below
            // releases whichever glyph it holds.
            if (FT_Glyph_StrokeBorder(&gl, stroker_, 0, 1) == 0 &&
                FT_Glyph_To_Bitmap(&gl, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(gl);
                const FT_Bitmap& bm = bg->bitmap;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    _place(bm.buffer, bm.pitch, static_cast<int>(bm.width), static_cast<int>(bm.rows), g);
                    // FreeType's top is measured upward from the baseline, hence the sign change:
                    // a top of 12 becomes -12.
                    g.offset = Vec2{static_cast<float>(bg->left), static_cast<float>(-bg->top)};
                }
            }
            FT_Done_Glyph(gl);
        }
        return g;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        _place(bm.buffer, bm.pitch, static_cast<int>(bm.width), static_cast<int>(bm.rows), g);
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.width > 0) {
        // One bit per pixel, leftmost in the high bit: x = 10 reads byte 1 with mask 0x20. Widened
        // to 0 or 255 for _place.
        std::vector<uint8_t> gray(static_cast<size_t>(bm.width) * bm.rows);
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x)
                gray[y * bm.width + x] =
                    (bm.buffer[y * static_cast<unsigned>(bm.pitch) + x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        _place(gray.data(), static_cast<int>(bm.width), static_cast<int>(bm.width), static_cast<int>(bm.rows), g);
    }
    g.offset = Vec2{static_cast<float>(slot->bitmap_left), static_cast<float>(-slot->bitmap_top)};
    return g;
}

}  // namespace

// Equal variants share one Font, and so its cached glyphs. Returns null when no face could be
// opened.
std::shared_ptr<Font> Font::get(const FontVariant& v) {
    FontSystem& sys = FontSystem::get();
    if (!sys.ok()) return nullptr;
    for (const auto& f : sys.fonts)
        if (f->variant() == v) return f;
    auto f = std::make_shared<Font>(v, static_cast<int>(sys.fonts.size()));
    sys.fonts.push_back(f);
    return f;
}

bool Font::check_available(std::string* error) {
    FontSystem& sys = FontSystem::get();
    if (!sys.ok() && error) *error = sys.error();
    return sys.ok();
}

std::string Font::default_face_path() { return FontSystem::get().primary_path(); }

std::string Font::face_path_for(uint32_t codepoint) { return FontSystem::get().face_path_for(codepoint); }

float Font::line_height(int size) const { return FontSystem::get().metrics(std::clamp(size, 1, MAX_SIZE)).height; }
float Font::ascent(int size) const { return FontSystem::get().metrics(std::clamp(size, 1, MAX_SIZE)).ascent; }
float Font::descent(int size) const { return FontSystem::get().metrics(std::clamp(size, 1, MAX_SIZE)).descent; }

const Glyph& Font::glyph(uint32_t codepoint, int size, float outline) const {
    return FontSystem::get().glyph(*this, id_, codepoint, size, outline);
}

// Sums the advances without kerning. Line breaks add nothing and do not restart the sum, so pass
// one line at a time. Measuring also rasterises glyphs not yet cached.
float Font::measure(std::string_view utf8, int size) const {
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = utf8_next(utf8, i);
        if (cp == '\n' || cp == '\r') continue;
        w += glyph(cp, size).advance;
    }
    return w;
}

// Decodes the character at i and moves i past it. Needs i < s.size(); i always advances by at
// least one, so loops over the text end.
uint32_t utf8_next(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: E2 82 AC starts with 2, then becomes 130 and
    // finally 0x20AC.
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        uint8_t cc = b(i + static_cast<size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            // Skips just the lead byte, so the offending byte is read afresh: E2 41 gives U+FFFD,
            // then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(len);
    // Overlong forms, surrogates and values past the last code point are malformed.
    static constexpr uint32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}
