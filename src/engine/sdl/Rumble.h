// Internal to the SDL backend: releases the controller the rumble calls opened.
#pragma once

namespace engine::sdl {

void closeControllerRumble();

}  // namespace engine::sdl
