/*
 * Gives a window run its real torch and haptics by attaching one of each to the engine. A probed
 * LED is used as the torch when there is one; otherwise a screen flash stands in, and the window
 * options get a hook that wraps the renderer so the flash can be drawn. That hook must be set
 * before the window makes its renderer from the options.
 */
#include "app/Devices.h"

#include "devices/ForceFeedback.h"
#include "devices/LedTorch.h"
#include "devices/ScreenFlash.h"
#include "engine/core/Engine.h"
#include "platform/Haptics.h"
#include "platform/Platform.h"
#include "platform/Torch.h"

namespace app {

namespace {

void attachTorch(engine::Engine& engine, engine::sdl::WindowOptions& window, const TorchWrapper& wrap) {
    auto attach = [&](std::unique_ptr<platform::Torch> torch) {
        platform::attach<platform::Torch>(engine, wrap ? wrap(std::move(torch)) : std::move(torch));
    };
    if (auto led = devices::probeLedTorch(engine.log())) {
        attach(std::move(led));
        return;
    }
    // The flash's rate cap counts frames' time, as every other strobe of the app does.
    auto owned =
        std::make_unique<devices::ScreenFlashTorch>([&engine] { return engine.time().unscaledTime; });
    // Taken before the move below: ownership passes on but the object stays at the same address.
    // The renderer hook keeps this reference, so the torch has to outlive the renderer.
    auto& flash = *owned;
    attach(std::move(owned));
    window.decorateRenderer =
        [&flash](engine::RenderBackend& inner) -> std::unique_ptr<engine::RenderBackend> {
        return std::make_unique<devices::ScreenFlashRenderer>(inner, flash);
    };
}

void attachHaptics(engine::Engine& engine) {
    auto chain = std::make_unique<devices::FirstAvailableHaptics>();
    auto controller = std::make_unique<devices::CallbackHaptics>();
    controller->start = engine::sdl::rumbleController;
    controller->halt = engine::sdl::stopControllerRumble;
    controller->present = engine::sdl::controllerCanRumble;
    // The controller goes into the chain ahead of the force-feedback device, and the engine sees
    // the chain as one platform::Haptics.
    chain->add(std::move(controller));
    chain->add(devices::probeForceFeedback(engine.log()));
    platform::attach<platform::Haptics>(engine, std::move(chain));
}

}  // namespace

void attachWindowDevices(engine::Engine& engine, engine::sdl::WindowOptions& window,
                         const TorchWrapper& wrapTorch) {
    attachTorch(engine, window, wrapTorch);
    attachHaptics(engine);
}

}  // namespace app
