// A slot type of another file with the same name as one of PlatformSlotTest.cpp's, both in an
// unnamed namespace: two types, so two slots.
#pragma once

#include "engine/core/Engine.h"

namespace slottest {

void setTwinElsewhere(engine::Engine& engine, int value);
// The value of that file's twin in `engine`, or -1 when its slot is empty.
int twinElsewhere(const engine::Engine& engine);

}  // namespace slottest
