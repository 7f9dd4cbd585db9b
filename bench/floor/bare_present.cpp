// The floor of a real window: a bare SDL program that opens a window the size the game opens with the
// game's renderer choice and only clears and presents it, for as long as asked. Its CPU time,
// read beside the game's idle main menu in the same display, is what "resting" should approach.
//
//   SDL_VIDEODRIVER=x11 /usr/bin/time -v build/rel/gloamwright_bare_present 20
//
// With `picture` after the seconds it also copies one opaque, unfiltered screen-sized picture over
// the frame each time: the least a frame costs whose whole picture changes (a moving camera).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const bool picture = argc > 2 && std::strcmp(argv[2], "picture") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1600, 900,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "Cannot create a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(r, 1920, 1080);
    SDL_Texture* pic = nullptr;
    if (picture) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<Uint32> px(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        pic = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (pic) {
            SDL_UpdateTexture(pic, nullptr, px.data(), w * 4);
            SDL_SetTextureBlendMode(pic, SDL_BLENDMODE_NONE);
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    const Uint64 start = SDL_GetTicks64();
    const Uint64 until = start + static_cast<Uint64>(seconds * 1000.0);
    long frames = 0;
    bool quit = false;
    while (!quit && SDL_GetTicks64() < until) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(r, 13, 10, 18, 255);
        SDL_RenderClear(r);
        if (pic) SDL_RenderCopy(r, pic, nullptr, nullptr);
        SDL_RenderPresent(r);
        ++frames;
    }
    const double took = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
    std::printf("%s: %ld frames in %.1f s (%.1f fps)\n", info.name, frames, took, frames / took);
    if (pic) SDL_DestroyTexture(pic);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
