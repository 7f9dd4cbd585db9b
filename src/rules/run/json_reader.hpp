#pragma once
// The one way JSON from outside the program (the profile, the update feed, the data folder's rig,
// look, item and weapon files) becomes a value. Text over a size cap is refused and values nested
// deeper than a depth cap are dropped while parsing, so that no later recursive walk, copy or dump
// of the value can run out of stack; objects are built with a key index, so a file with a hundred
// thousand keys parses in time linear in its size. Key order is kept as in the file.

#include "combat/record.hpp"

#include <cstddef>
#include <string>
#include <string_view>

/// How much outside JSON a reader accepts.
struct JsonLimits {
    size_t max_bytes = 8u << 20;  ///< longest text; longer is refused
    int max_depth = 64;           ///< deepest nesting kept; the top-level value counts 1
};

class JsonReader {
public:
    using Limits = JsonLimits;
    /// Deepest nesting of lists and dictionaries kept unless a caller says otherwise.
    static constexpr int MAX_DEPTH = JsonLimits{}.max_depth;

    /// The value of `text`, or a discarded value (is_discarded) when the text is not JSON or is
    /// longer than `limits.max_bytes`. A list or dictionary nested deeper than `limits.max_depth` is
    /// dropped together with its key; a key given twice keeps its first place and its last value.
    /// Never throws.
    static Json parse(std::string_view text, Limits limits = {});
    /// The dictionary of `text`, or an empty dictionary when it is refused or is not a dictionary.
    static Json parse_object(std::string_view text, Limits limits = {});

    /// Lays the entries of the dictionary `over` onto the dictionary `base` (over wins on equal keys,
    /// new keys go last), in time linear in both sizes. `base` becomes a dictionary if it is not one;
    /// an `over` that is not a dictionary changes nothing else.
    static void lay_over(Json& base, const Json& over);
    /// Adds `key` to the dictionary `obj` without looking for an equal key, in constant time: only
    /// for keys known to be new, such as those of another dictionary copied entry by entry.
    static void append_new(Json& obj, std::string key, Json value);
};
