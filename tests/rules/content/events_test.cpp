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
    EXPECT_EQ(dice["choices"][0]["fx"], Json::parse(R"({"cost":20,"cinders":-20,"chance":[0.5,{"cinders":80},{}]})"));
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

// A single Sinner is never spoken to as a party, and a gift that becomes an upgrade pick in that mode
// says so; the events, their order and their outcomes are the same in both wordings.
TEST(Events, SoloWordingSpeaksToOneSinner) {
    ASSERT_EQ(Events::SOLO_LIST.size(), Events::LIST.size());
    EXPECT_EQ(&Events::list(true), &Events::SOLO_LIST);
    EXPECT_EQ(&Events::list(false), &Events::LIST);
    const char* party_words[] = {"Everyone",   "everyone",   "Party", "party",
                                 "yourselves", "your names", "gift",  "weapons"};
    int reworded = 0;
    for (size_t i = 0; i < Events::LIST.size(); ++i) {
        const Json& e = Events::LIST[i];
        const Json& s = Events::SOLO_LIST[i];
        EXPECT_EQ(s["id"], e["id"]);
        EXPECT_EQ(s["title"], e["title"]);
        ASSERT_EQ(s["choices"].size(), e["choices"].size());
        std::vector<std::string> texts = {s["text"]};
        for (size_t c = 0; c < e["choices"].size(); ++c) {
            const Json& ec = e["choices"][c];
            const Json& sc = s["choices"][c];
            EXPECT_EQ(sc["fx"], ec["fx"]);
            EXPECT_EQ(sc.size(), 3u) << "only label, desc and fx: " << sc.dump();
            EXPECT_EQ(ec.size(), 3u) << ec.dump();
            texts.push_back(sc["label"]);
            texts.push_back(sc["desc"]);
            reworded += sc["desc"] != ec["desc"];
            // The party wording keeps "Everyone" where the outcome touches HP.
            if (ec["fx"].contains("hp")) {
                EXPECT_NE(ec["desc"].get<std::string>().find("veryone"), std::string::npos);
            }
            if (ec["fx"].contains("gift")) {
                EXPECT_NE(sc["desc"].get<std::string>().find("upgrade"), std::string::npos) << sc["desc"];
            }
        }
        for (const std::string& t : texts)
            for (const char* w : party_words) EXPECT_EQ(t.find(w), std::string::npos) << e["id"] << ": " << t;
    }
    EXPECT_GE(reworded, 9);
    // The same seed picks the same event in either wording.
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Rng a(seed), b(seed);
        EXPECT_EQ(Events::pick(a, {}, true)["id"], Events::pick(b, {}, false)["id"]);
    }
}
