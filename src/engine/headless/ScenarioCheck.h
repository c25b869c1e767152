// What can be checked of a scenario step's target before the run: the type exists and its
// first name is one the type answers to.
#pragma once

#include "engine/headless/Scenario.h"

namespace engine {

// Throws Error naming what is wrong (with a "did you mean" where one fits).
void checkStepTarget(const ScenarioStep& step, const Registry& registry);

}  // namespace engine
