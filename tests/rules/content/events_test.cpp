#include "content/events.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(Events, TableShapeIsComplete) {
    ASSERT_EQ(Events::LIST.size(), 10u);
    std::set<std::string> ids;
    for (const Json& e : Events::LIST) {
        ids.insert(e["id"].get<std::string>());
        EXPECT_FALSE(e["title"].get<std::string>().empty());
        std::string text = e["text"];
        size_t sentences = 0;
        for (char c : text) sentences += c == '.' || c == '!' || c == '?';
        EXPECT_GE(sentences, 1u) << e["id"];
        EXPECT_LE(sentences, 4u) << e["id"];
        ASSERT_GE(e["choices"].size(), 2u);
        ASSERT_LE(e["choices"].size(), 3u);
        for (const Json& c : e["choices"]) {
            EXPECT_TRUE(c["fx"].is_object());
            EXPECT_FALSE(c["label"].get<std::string>().empty());
        }
    }
    EXPECT_EQ(ids.size(), 10u);
    // Spot checks of outcome records against their descriptions.
    const Json& dice = Events::LIST[9];
    EXPECT_EQ(dice["choices"][0]["fx"],
              Json::parse(R"({"cost":20,"cinders":-20,"chance":[0.5,{"cinders":80},{}]})"));
    const Json& choir = Events::LIST[6];
    EXPECT_EQ(choir["choices"][0]["fx"]["cost"], 30);
    EXPECT_EQ(choir["choices"][1]["fx"], Json::parse(R"({"fight":"elite"})"));
    EXPECT_TRUE(choir["choices"][2]["fx"].empty());
}

TEST(Events, PickSkipsSeenUntilAllAreSeen) {
    std::vector<std::string> all;
    for (const Json& e : Events::LIST) all.push_back(e["id"]);
    for (size_t last = 0; last < all.size(); ++last) {
        std::vector<std::string> seen;
        for (size_t i = 0; i < all.size(); ++i)
            if (i != last) seen.push_back(all[i]);
        for (uint64_t seed = 0; seed < 5; ++seed) {
            Rng rng(seed);
            EXPECT_EQ(Events::pick(rng, seen)["id"], all[last]);
        }
    }
    // With every event seen, any can come up again; a run's walk meets all ten in its first ten.
    Rng rng(11);
    std::vector<std::string> seen;
    std::set<std::string> first_ten, again;
    for (int i = 0; i < 10; ++i) {
        seen.push_back(Events::pick(rng, seen)["id"]);
        first_ten.insert(seen.back());
    }
    EXPECT_EQ(first_ten.size(), 10u);
    for (int i = 0; i < 200; ++i) {
        seen.push_back(Events::pick(rng, seen)["id"]);
        again.insert(seen.back());
    }
    EXPECT_EQ(seen.size(), 210u);
    EXPECT_EQ(again.size(), 10u);
}
