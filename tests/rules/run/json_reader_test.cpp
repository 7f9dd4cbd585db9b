/*
 * Feeds texts and limits to JsonReader::parse and checks what survives, what is refused, and how
 * lay_over merges one value into another. The helpers build text nested to a chosen depth and walk
 * the parsed result, so expectations about the cap are written relative to MAX_DEPTH and follow it
 * if it changes. Rows of a table share one loop, and results are mostly compared through dump(),
 * which shows key order as well as values.
 */
#include "run/json_reader.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The innermost list is empty, so lists(3) is "[[[]]]" and depth is the number of nested lists.
std::string lists(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `inner` as the value at the deepest level kept: under MAX_DEPTH - 1 dictionaries {"x": ...}.
std::string at_cap(const std::string& inner) {
    std::string s;
    // Counting from 1 gives MAX_DEPTH - 1 wrappers, so a dictionary passed as inner sits exactly
    // at level MAX_DEPTH and a list inside it is one level over: of {"keep":1,"deep":[1]} the
    // scalar stays and the list goes.
    for (int i = 1; i < JsonReader::MAX_DEPTH; ++i) s += R"({"x":)";
    s += inner;
    for (int i = 1; i < JsonReader::MAX_DEPTH; ++i) s += "}";
    return s;
}

// The value under the MAX_DEPTH - 1 dictionaries of at_cap.
const Json& inside_cap(const Json& j) {
    const Json* at = &j;
    // Type and key are tested before each step because operator[] on a const value needs the key
    // to exist. A result of the wrong shape ends the walk early and shows up in the dump
    // comparison.
    for (int i = 1; i < JsonReader::MAX_DEPTH && at->is_object() && at->contains("x"); ++i) at = &(*at)["x"];
    return *at;
}

// Nesting depth without recursion, so that the check itself survives any value.
int depth_of(const Json& root) {
    int deepest = 0;
    // The root is level 1 and scalars count as a level too: 12 has depth 1, [12] has depth 2.
    std::vector<std::pair<const Json*, int>> todo{{&root, 1}};
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, d);
        if (j->is_structured())
            for (const Json& child : *j) todo.push_back({&child, d + 1});
    }
    return deepest;
}

}  // namespace

TEST(JsonReader, KeepsWhatItCanAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string text;
        const char* expect;  // dump of the result; nullptr for refused text
    };
    const Case cases[] = {
        {"a plain record", R"({"b":1,"a":[true,null,"x",-2,2.5]})", R"({"b":1,"a":[true,null,"x",-2,2.5]})"},
        {"key order as in the file", R"({"z":1,"a":2,"m":3})", R"({"z":1,"a":2,"m":3})"},
        {"a repeated key keeps its place and its last value", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {"a scalar at the top", "12", "12"},
        {"a list nested at the cap", lists(JsonReader::MAX_DEPTH), nullptr},
        {"a value one level too deep is dropped with its key", at_cap(R"({"keep":1,"deep":[1]})"), R"({"keep":1})"},
        {"a repeated key whose second value is too deep keeps the first", at_cap(R"({"a":1,"a":{}})"), R"({"a":1})"},
        {"trailing text", R"({"a":1} x)", nullptr},
        {"cut short", R"({"a":[1,2)", nullptr},
        {"a number too large for a real", "[1e400]", nullptr},
        {"empty text", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = JsonReader::parse(c.text);
        // This row's text is accepted although its expect is nullptr, because the expected dump is
        // the text itself. It is picked out by name, so renaming the row without this string sends
        // it into the refused branch below.
        if (std::string(c.what) == "a list nested at the cap") {
            EXPECT_EQ(depth_of(j), JsonReader::MAX_DEPTH);
            EXPECT_EQ(j.dump(), c.text);
            continue;
        }
        if (!c.expect) {
            EXPECT_TRUE(j.is_discarded());
            // The same refusal seen through the other entry point: parse_object gives an empty
            // dictionary instead of a discarded value.
            EXPECT_EQ(JsonReader::parse_object(c.text), Json::object());
            continue;
        }
        ASSERT_FALSE(j.is_discarded());
        // Text starting with {"x": is taken to come from at_cap and is unwrapped before comparing,
        // so a new plain row must not start with that key.
        EXPECT_EQ((c.text.rfind(R"({"x":)", 0) == 0 ? inside_cap(j) : j).dump(), c.expect);
    }
}

// Nesting far beyond the cap is dropped level by level while parsing, so copying, comparing and
// writing the value out (all recursive) stay safe.
TEST(JsonReader, DeepNestingIsCutAtTheCap) {
    struct Case {
        const char* what;
        std::string text;
        // Initialised in order as bytes of text, then depth; {} takes the defaults.
        JsonLimits limits;
        int depth;
    };
    const Case cases[] = {
        {"60,000 lists", lists(60000), {}, JsonReader::MAX_DEPTH},
        {"60,000 lists under a key", R"({"notes":)" + lists(60000) + "}", {}, JsonReader::MAX_DEPTH},
        {"deep dictionaries",
         [] {
             std::string s;
             for (int i = 0; i < 50000; ++i) s += R"({"k":)";
             s += "0";
             for (int i = 0; i < 50000; ++i) s += "}";
             return s;
         }(),
         {},
         JsonReader::MAX_DEPTH},
        {"a tighter cap", lists(100), {1u << 20, 3}, 3},
        {"a cap below one counts as one", lists(5), {1u << 20, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = JsonReader::parse(c.text, c.limits);
        ASSERT_FALSE(j.is_discarded());
        // The cap counts lists and dictionaries, while depth_of also counts scalars. They agree
        // here because the container kept at the cap has lost its only child and is empty.
        EXPECT_EQ(depth_of(j), c.depth);
        Json copy = j;
        EXPECT_EQ(copy, j);
        EXPECT_FALSE(copy.dump().empty());
    }
}

TEST(JsonReader, SizeCapAndWideDictionaries) {
    // The text is 7 bytes long, so a cap of 6 refuses it and a cap of 7 accepts it: the size limit
    // is inclusive.
    EXPECT_TRUE(JsonReader::parse("[1,2,3]", {6, 64}).is_discarded());
    EXPECT_FALSE(JsonReader::parse("[1,2,3]", {7, 64}).is_discarded());

    // A hundred thousand keys, a few repeated: order kept, each repeat replaces in place.
    std::string text = "{";
    for (int i = 0; i < 100000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // One repeat is near the front and one is the last key. Had k5 moved to the end, k99999 would
    // no longer be at index 99999.
    text += R"("k5":-5,"k99999":-1})";
    Json j = JsonReader::parse(text, {16u << 20, 64});
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 100000u);
    EXPECT_EQ(j.begin().key(), "k0");
    EXPECT_EQ(std::next(j.begin(), 99999).key(), "k99999");
    EXPECT_EQ(j["k5"], -5);
    EXPECT_EQ(j["k99999"], -1);
    EXPECT_EQ(j["k77"], 77);
}

TEST(JsonReader, LayOverReplacesInPlaceAndAppendsTheRest) {
    struct Case {
        const char* base;
        const char* over;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"a":1,"b":2})", R"({"b":3,"c":4})", R"({"a":1,"b":3,"c":4})"},
        {R"([1])", R"({"x":1})", R"({"x":1})"},
        {R"({"a":1})", R"("not a dictionary")", R"({"a":1})"},
        {R"({})", R"({})", R"({})"},
    };
    for (const Case& c : cases) {
        Json base = Json::parse(c.base);
        JsonReader::lay_over(base, Json::parse(c.over));
        EXPECT_EQ(base.dump(), c.expect) << c.base << " + " << c.over;
    }
    // Wide enough for the index: every key of the second half replaced, the new ones in order.
    Json base = Json::object(), over = Json::object();
    // base holds b0 to b4999 and over holds b2500 to b7499, so 2500 keys are replaced and 2500
    // appended, giving 7500.
    for (int i = 0; i < 5000; ++i) base["b" + std::to_string(i)] = i;
    for (int i = 2500; i < 7500; ++i) over["b" + std::to_string(i)] = -i;
    JsonReader::lay_over(base, over);
    // The size is checked first because operator[] on a non-const dictionary adds a missing key.
    ASSERT_EQ(base.size(), 7500u);
    EXPECT_EQ(base["b0"], 0);
    EXPECT_EQ(base["b4999"], -4999);
    EXPECT_EQ(std::next(base.begin(), 5000).key(), "b5000");
    EXPECT_EQ(base["b7499"], -7499);
}
