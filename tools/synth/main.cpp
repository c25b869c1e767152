// smoulder-synth: writes the game's sounds as 16-bit mono 44.1 kHz WAV files and prints their
// levels. Usage: smoulder-synth [--seed N] [--out DIR] [NAME...]  (no names: all of them)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Sounds.h"
#include "Wav.h"

namespace {

struct Options {
    uint64_t seed = 1;
    std::filesystem::path out = "assets/sounds";
    std::vector<std::string> names;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--seed" || a == "--out") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--seed")
                o.seed = std::strtoull(v.c_str(), nullptr, 10);
            else
                o.out = v;
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            o.names.push_back(a);
        }
    }
    return true;
}

bool wanted(const Options& o, const std::string& name) {
    if (o.names.empty()) return true;
    for (const auto& n : o.names)
        if (n == name) return true;
    return false;
}

// Writes one sound; false if it cannot be written or comes out silent or clipped.
bool make(const synth::Recipe& r, const Options& o) {
    const synth::Buffer b = synth::render(r, o.seed);
    const synth::Levels l = synth::measure(b);
    const auto file = o.out / (r.name + ".wav");
    const bool written = synth::writeWav(file, b);
    const bool sane = l.peakDb > -30 && l.clipped == 0;
    std::printf("%-14s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS  %s%s\n", r.name.c_str(), l.seconds, l.peakDb,
                l.rmsDb, r.loop ? "loop " : "", written ? (sane ? "ok" : "LEVEL?") : "NOT WRITTEN");
    return written && sane;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: smoulder-synth [--seed N] [--out DIR] [NAME...]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    bool ok = true;
    int made = 0;
    for (const auto& r : synth::recipes()) {
        if (!wanted(o, r.name)) continue;
        ok = make(r, o) && ok;
        ++made;
    }
    if (made == 0) std::fprintf(stderr, "smoulder-synth: no such sound\n");
    return ok && made > 0 ? 0 : 1;
}
