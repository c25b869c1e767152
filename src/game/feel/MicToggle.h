// MicToggle: the breath option's switch in the menu. Off by default; turning it on tries the
// microphone at once (and lets it go again: the menu does not listen), so a missing or refused
// microphone is known the moment the player asks, with one log line, and the icon fades.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game::feel {

class MicToggle : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> label;

    void Toggle();
    void start() override;

private:
    void show();
};

}  // namespace game::feel
