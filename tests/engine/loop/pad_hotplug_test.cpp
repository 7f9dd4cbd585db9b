/*
 * The test attaches a virtual game controller to SDL while a MainLoop exists, feeds the resulting
 * SDL events to the loop by hand, and checks that the pad is counted, drives focus and presses a
 * button, and is dropped again on detach.
 */
#include "loop/main_loop.hpp"
#include "tree/button.hpp"
#include "tree/screen_stage.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

// A pad plugged in while the game runs: SDL's virtual controller stands in for a real one.
TEST(MainLoopPads, APadPluggedInWhileRunningPressesTheFocusedButton) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    Stage stage;
    auto screen = std::make_unique<Node>("screen");
    Button* b = screen->make<Button>("OK");
    b->set_rect({100, 100, 200, 80});
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    stage.set_screen(std::move(screen));
    stage.frame(1.0 / 60);
    MainLoop loop(nullptr, nullptr, stage);
    loop.open_controllers();
    // Real pads may be connected to the machine, so the later checks compare with this count
    // instead of zero.
    const int before = loop.controller_count();

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // This handle is the test's own; it is needed to set the virtual buttons.
    SDL_Joystick* js = SDL_JoystickOpen(index);
    ASSERT_NE(js, nullptr);
    auto pump = [&] {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) loop.handle_event(e);
    };
    pump();
    EXPECT_EQ(loop.controller_count(), before + 1);

    // A: with nothing focused it finds the button; again, it presses it.
    for (int i = 0; i < 2; ++i) {
        // Press and release are pumped separately so that the loop sees two distinct changes.
        SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
        pump();
        SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 0);
        pump();
    }
    EXPECT_EQ(stage.focus(), b);
    EXPECT_EQ(presses, 1);

    SDL_JoystickClose(js);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(loop.controller_count(), before);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
