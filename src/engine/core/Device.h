// The device facts the game asks about (memory, network, screen), and a plain-valued one.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Device facts, as platform queries the tests and the command line can set.
class Device {
public:
    virtual ~Device() = default;
    virtual int systemMemoryMB() const = 0;
    virtual bool networkReachable() const = 0;
    virtual Vec2 screenSize() const = 0;  // pixels
    // Whether a real accelerometer gives the samples (else keys or the mouse stand in for a shake).
    virtual bool hasAccelerometer() const { return true; }
};

// A Device whose answers are plain values (the headless runner and tests use it; a backend may
// keep it up to date from the real machine).
class FixedDevice : public Device {
public:
    int memoryMB = 4096;
    bool network = true;
    Vec2 screen{540, 960};
    bool accelerometer = true;  // headless runs shake with their own lines, as a sensor would
    int systemMemoryMB() const override { return memoryMB; }
    bool hasAccelerometer() const override { return accelerometer; }
    bool networkReachable() const override { return network; }
    Vec2 screenSize() const override { return screen; }
};

}  // namespace engine
