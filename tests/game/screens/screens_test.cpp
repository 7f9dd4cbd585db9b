#include "tree/screen_registry.hpp"
#include "screen_fixture.hpp"

// Every registered screen opens on a fresh profile, runs a second and draws without falling over.
TEST_F(ScreenTest, EveryScreenOpensAndDraws) {
    for (const std::string& name : screen_names()) {
        ASSERT_TRUE(h().open(name)) << name;
        h().run_for(1.0);
        h().render();
        EXPECT_NE(h().stage().screen(), nullptr) << name;
    }
}
