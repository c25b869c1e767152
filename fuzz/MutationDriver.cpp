// The fuzz targets' main() where libFuzzer is not available (a compiler other than clang): a
// seeded mutation loop over the seed corpus that calls the same entry point. It takes the
// libFuzzer options the scripts use (-runs=N, -seed=N, -max_len=N; others are ignored) and
// seed folders or files. Without coverage feedback it finds less than libFuzzer does, but
// run under the sanitizers it still catches a regression on the paths the seeds reach.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Pieces that bad input is made of: brackets for depth, numbers at the edges of their types,
// escapes, and the words scenario lines and scene files start with.
const char* const kTokens[] = {
    "[",
    "{",
    "]",
    "}",
    "\"",
    "\\",
    "\\q",
    "\\u00",
    ":",
    ",",
    "\n",
    " ",
    "#",
    "1e300",
    "-1e308",
    "1e39",
    "NaN",
    "null",
    "true",
    "0",
    "-1",
    "+",
    "at ",
    "f",
    "s",
    "@",
    ".",
    "[99999999999]",
    "99999999999999999999",
    "9223372036854775807",
    "2147483648",
    "[[[[[[[[[[[[[[[[",
    "\"objects\":",
    "\"children\":",
    "\"components\":",
    "\"type\":",
    "\"template\":",
    "expect ",
    "set ",
    "call ",
    "clock +",
    "drag ",
    "sdk test ",
    "== ",
    "quit",
};

size_t pick(std::mt19937_64& rng, size_t n) {
    return n == 0 ? 0 : static_cast<size_t>(rng() % n);
}

void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng, size_t maxLen) {
    const int steps = 1 + static_cast<int>(pick(rng, 4));
    for (int i = 0; i < steps; ++i) {
        const size_t at = pick(rng, b.size() + 1);
        switch (pick(rng, 7)) {
            case 0:  // flip a bit
                if (!b.empty()) b[pick(rng, b.size())] ^= static_cast<char>(1 << pick(rng, 8));
                break;
            case 1:  // any byte
                if (!b.empty()) b[pick(rng, b.size())] = static_cast<char>(rng());
                break;
            case 2:  // a token
                b.insert(at, kTokens[pick(rng, std::size(kTokens))]);
                break;
            case 3: {  // cut a stretch
                const size_t len = pick(rng, std::min<size_t>(b.size() - std::min(at, b.size()), 64) + 1);
                b.erase(std::min(at, b.size()), len);
                break;
            }
            case 4: {  // repeat a stretch
                if (b.empty()) break;
                const size_t from = pick(rng, b.size());
                const size_t len = 1 + pick(rng, std::min<size_t>(b.size() - from, 32));
                const Bytes piece = b.substr(from, len);
                for (size_t n = 1 + pick(rng, 8); n > 0; --n) b.insert(at, piece);
                break;
            }
            case 5: {  // a stretch of another seed
                const Bytes& other = seeds[pick(rng, seeds.size())];
                if (other.empty()) break;
                const size_t from = pick(rng, other.size());
                b.insert(at, other.substr(from, 1 + pick(rng, std::min<size_t>(other.size() - from, 256))));
                break;
            }
            default: {  // a number changed
                const size_t digit = b.find_first_of("0123456789", pick(rng, b.size() + 1));
                if (digit != Bytes::npos) b.replace(digit, 1, std::to_string(rng() % 100000000000ULL));
                break;
            }
        }
    }
    if (b.size() > maxLen) b.resize(maxLen);
}

Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
    long long runs = 1000;
    unsigned long long seed = 1;
    size_t maxLen = 0;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0)
            runs = std::atoll(a.c_str() + 6);
        else if (a.rfind("-seed=", 0) == 0)
            seed = std::strtoull(a.c_str() + 6, nullptr, 10);
        else if (a.rfind("-max_len=", 0) == 0)
            maxLen = static_cast<size_t>(std::atoll(a.c_str() + 9));
        else if (a[0] == '-')
            continue;
        else if (fs::is_directory(a))
            for (const auto& e : fs::recursive_directory_iterator(a)) {
                if (e.is_regular_file()) seeds.push_back(readFile(e.path()));
            }
        else if (fs::is_regular_file(a))
            seeds.push_back(readFile(a));
    }
    if (seeds.empty()) seeds.push_back("");
    if (maxLen == 0)
        for (const Bytes& s : seeds) maxLen = std::max(maxLen, s.size() + s.size() / 4 + 64);
    for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    std::mt19937_64 rng(seed);
    for (long long n = 0; n < runs; ++n) {
        Bytes b = seeds[pick(rng, seeds.size())];
        mutate(b, seeds, rng, maxLen);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    std::printf("mutation loop: %zu seeds and %lld mutants ran, nothing crashed\n", seeds.size(), runs);
    return 0;
}
