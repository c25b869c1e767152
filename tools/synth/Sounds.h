// The game's sounds as synthesis recipes, each a pure function of the seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dsp.h"

namespace synth {

struct Recipe {
    std::string name;  // the asset name: assets/sounds/<name>.wav
    bool loop;         // seamless when repeated
    Buffer (*make)(Noise&);
};

const std::vector<Recipe>& recipes();
Buffer render(const Recipe& recipe, uint64_t seed);

}  // namespace synth
