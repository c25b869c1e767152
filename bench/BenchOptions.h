// What the benchmarks share: the command line of the drawing ones (`--assets DIR`, `--rounds N`,
// `--frames N`; a value below 1 counts as 1) and the median every figure is quoted as.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Options {
    std::filesystem::path assets = SMOULDER_ASSETS_DIR;
    int rounds = 7;
    int frames = 60;
};

inline Options parseOptions(int argc, char** argv, int frames) {
    Options o;
    o.frames = frames;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--assets") o.assets = argv[i + 1];
        if (a == "--rounds") o.rounds = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--frames") o.frames = std::max(1, std::atoi(argv[i + 1]));
    }
    return o;
}

// The middle value (the upper one of an even count); v must not be empty.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
