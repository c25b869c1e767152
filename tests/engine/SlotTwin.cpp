/*
 * Keeps and reads back an engine slot whose type, Twin, is local to this translation unit.
 */
#include "SlotTwin.h"

#include <memory>

namespace {

struct Twin {
    int value;
};

}  // namespace

namespace slottest {

void setTwinElsewhere(engine::Engine& engine, int value) {
    engine.setSlot(std::make_unique<Twin>(Twin{value}));
}

int twinElsewhere(const engine::Engine& engine) {
    const Twin* t = engine.slot<Twin>();
    return t ? t->value : -1;
}

}  // namespace slottest
