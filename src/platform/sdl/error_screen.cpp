/*
 * Shows a text in a small window with SDL and its font library alone, and blocks until the person
 * dismisses it. The text is rendered once into a surface, which is then copied onto the window
 * again after window events. Font, text and window depend on each other in that order, so a
 * failure at one step leaves the later ones null and falls through to the shared clean-up.
 */
#include "platform/sdl/error_screen.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/files.h"
#include "platform/sdl/renderer.h"

namespace Platform::Sdl {

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kMargin = 60;

// Drawn straight onto the window's surface: no renderer, nothing that a broken GL could stop.
void Draw(SDL_Window* window, SDL_Surface* text) {
  // SDL discards a window's surface when the window changes size, so it is fetched anew for each
  // draw.
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen) return;
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 247, 230));
  SDL_Rect at{kMargin, kMargin, text->w, text->h};
  SDL_BlitSurface(text, nullptr, screen, &at);
  SDL_UpdateWindowSurface(window);
}

}  // namespace

bool ShowStartError(const std::string& title, const std::string& text) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // The caller may already be using the font library; it is then left running at the end.
  const bool ttfWasUp = TTF_WasInit() > 0;
  if (!ttfWasUp && TTF_Init() != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  TTF_Font* font = nullptr;
  // The first listed font that exists and opens wins; one that fails to open just passes the turn
  // to the next.
  for (const std::string& path : DefaultFontPaths(false))
    if (!font && Files::FileExists(path)) font = TTF_OpenFont(path.c_str(), 30);
  SDL_Surface* words =
      font ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{90, 50, 25, 255},
                                            kWidth - 2 * kMargin)
           : nullptr;
  SDL_Window* window =
      words ? SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth, kHeight, SDL_WINDOW_SHOWN)
            : nullptr;
  if (window) {
    Draw(window, words);
    for (bool open = true; open;) {
      SDL_Event event;
      if (!SDL_WaitEvent(&event)) break;
      if (event.type == SDL_QUIT ||
          (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
          (event.type == SDL_KEYDOWN &&
           (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN)))
        open = false;
      else if (event.type == SDL_WINDOWEVENT)
        Draw(window, words);
    }
    SDL_DestroyWindow(window);
  }
  // Also reached when a step above failed, hence the null checks.
  if (words) SDL_FreeSurface(words);
  if (font) TTF_CloseFont(font);
  if (!ttfWasUp) TTF_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return window != nullptr;
}

}  // namespace Platform::Sdl
