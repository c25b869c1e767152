// A seeded mutation loop for parsers of outside text: each input is a seed with a few random
// edits (bytes flipped, inserted or cut, pieces of other seeds and of a token list spliced in),
// the same inputs every run for a given seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

class Mutator {
public:
    Mutator(std::vector<std::string> seeds, std::vector<std::string> tokens, uint64_t seed = 1,
            size_t maxLen = 4096)
        : seeds_(std::move(seeds)), tokens_(std::move(tokens)), rng_(seed), maxLen_(maxLen) {}

    std::string next() {
        std::string b = seeds_.empty() ? std::string() : seeds_[pick(seeds_.size())];
        const int steps = 1 + static_cast<int>(pick(6));
        for (int i = 0; i < steps; ++i) edit(b);
        if (b.size() > maxLen_) b.resize(maxLen_);
        return b;
    }

private:
    std::vector<std::string> seeds_, tokens_;
    std::mt19937_64 rng_;
    size_t maxLen_;

    size_t pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }
    void edit(std::string& b) {
        const size_t at = pick(b.size() + 1);
        switch (pick(6)) {
            case 0:
                if (!b.empty()) b[pick(b.size())] = static_cast<char>(rng_());
                break;
            case 1:
                b.insert(at, 1, static_cast<char>(rng_()));
                break;
            case 2:
                if (!b.empty()) b.erase(at == b.size() ? at - 1 : at, 1 + pick(8));
                break;
            case 3:
                if (!tokens_.empty()) b.insert(at, tokens_[pick(tokens_.size())]);
                break;
            case 4:
                if (!seeds_.empty()) {
                    const std::string& other = seeds_[pick(seeds_.size())];
                    const size_t from = pick(other.size() + 1);
                    b.insert(at, other.substr(from, pick(other.size() - from + 1)));
                }
                break;
            default:
                b.insert(at, std::string(1 + pick(64), b.empty() ? '[' : b[pick(b.size())]));
                break;
        }
    }
};

}  // namespace testsupport
