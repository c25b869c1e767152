// TobacooGenerator: crumbs that gather by themselves. Every 250 frames while it is on, the
// generator copies its whole object (without this component, so copies do not copy) next to
// itself. Frames, not seconds: the count is in steps of 0.001. At most `maxCopies` copies live
// at once; the oldest goes when a new one comes.
#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class TobacooGenerator : public engine::Component {
public:
    bool isGeneratingClones = true;
    int maxCopies = 40;  // live copies at most

    float gap() const { return timeGap; }
    int liveCount() const;

    void update() override;

private:
    void copyObject();
    float timeGap = 0.0f;  // frame counter in steps of 0.001
    std::deque<engine::Ref<engine::GameObject>> copies_;
};

}  // namespace game
