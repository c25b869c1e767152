// AdsIds: the ad gates. On small devices it switches one or both ad networks off through the
// settings store before any presenter starts, and keeps the app-wide object alive across loads.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class AdsIds : public engine::Component {
public:
    static engine::Ref<AdsIds> instance;  // the first AdsIds created

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
