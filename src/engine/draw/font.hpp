#pragma once
// Fonts made from the platform's default sans-serif face (found through fontconfig), in variants
// with synthetic emboldening, a glyph transform (condense and shear) and extra spacing, at any
// pixel size, with or without an outline. Glyphs are rasterised once and kept in atlas textures.
// A character missing from the face is taken from another installed face that has it.

#include "draw/draw_types.hpp"
#include "platform/texture.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// How a font differs from the plain face.
struct FontVariant {
    /// Outline emboldening: strokes grow by embolden × size ÷ 16 pixels in total.
    float embolden = 0.0f;
    /// Glyph transform with axes (condense, 0) and (shear, 1): width factor, and the slant (the
    /// top of a glyph moves right by shear × its height).
    float condense = 1.0f;
    float shear = 0.0f;
    /// Extra pixels after every glyph.
    float spacing = 0.0f;

    constexpr bool operator==(const FontVariant&) const = default;
};

/// A glyph in an atlas. `offset` goes from the pen position on the baseline to the bitmap's
/// top-left corner; a glyph without ink (a space) has no page.
struct Glyph {
    Texture* page = nullptr;
    Rect uv;  // in page pixels
    Vec2 offset;
    float advance = 0.0f;
};

class Font {
public:
    /// The shared font of variant `v` (the same object for equal variants), or null when no font
    /// can be found at all.
    static std::shared_ptr<Font> get(const FontVariant& v = {});
    /// True when the default face can be opened; otherwise `error` names what to install.
    static bool check_available(std::string* error);
    /// The default face's file, for diagnostics ("" when none).
    static std::string default_face_path();
    /// The file of the face that draws `codepoint`: the default face when it has the character,
    /// else the installed face fontconfig offers for it; "" when no face has it.
    static std::string face_path_for(uint32_t codepoint);

    const FontVariant& variant() const { return variant_; }

    /// Distance between baselines, height above and depth below the baseline, in pixels.
    float line_height(int size) const;
    float ascent(int size) const;
    float descent(int size) const;
    /// Advance width of one line of UTF-8 text (newlines ignored).
    float measure(std::string_view utf8, int size) const;

    /// The glyph of `codepoint` at `size` pixels; with `outline` > 0 the stroked outline of that
    /// width instead of the fill. Never null: an unknown character gives the replacement glyph or
    /// an empty one. The pointer stays valid for the life of the program.
    const Glyph& glyph(uint32_t codepoint, int size, float outline = 0.0f) const;

    Font(const FontVariant& v, int id) : variant_(v), id_(id) {}

private:
    FontVariant variant_;
    int id_;
};

using FontRef = std::shared_ptr<Font>;

/// Decodes one UTF-8 code point at `i` and advances `i`; malformed bytes give U+FFFD.
uint32_t utf8_next(std::string_view s, size_t& i);
