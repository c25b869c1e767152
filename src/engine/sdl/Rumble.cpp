// Game-controller rumble for the gadgets' vibration.
#include "engine/sdl/Rumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/Sdl.h"

namespace engine::sdl {

namespace {

// The one controller held open between calls, or null; findRumbler fills it and
// closeControllerRumble releases it.
SDL_GameController* rumbler = nullptr;

SDL_GameController* findRumbler() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
    if (rumbler && SDL_GameControllerGetAttached(rumbler)) return rumbler;
    // An unplugged controller's handle is closed and nulled before the scan, so finding no
    // replacement leaves no stale pointer.
    closeControllerRumble();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        // Rumble support can only be asked of an opened controller, so each candidate is opened
        // first and closed again if it has none.
        if (SDL_GameControllerHasRumble(c)) return rumbler = c;
        SDL_GameControllerClose(c);
    }
    return nullptr;
}

}  // namespace

void closeControllerRumble() {
    if (rumbler) SDL_GameControllerClose(rumbler);
    rumbler = nullptr;
}

bool controllerCanRumble() {
    return findRumbler() != nullptr;
}

bool rumbleController(float strength, float seconds) {
    SDL_GameController* c = findRumbler();
    if (!c) return false;
    // Both motors get the same level: 0.5 gives 32767.5, rounded to 32768.
    const auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF));
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 30.0f) * 1000.0f);
    return SDL_GameControllerRumble(c, level, level, ms) == 0;
}

void stopControllerRumble() {
    // Uses the held handle directly, so stopping never opens a controller.
    if (rumbler) SDL_GameControllerRumble(rumbler, 0, 0, 0);
}

}  // namespace engine::sdl
