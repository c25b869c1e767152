/*
 * Checks words as text before their values are used: splitTimeWord takes off the sign and the unit
 * and leaves the rest to isDecimal, while parseNumber accepts what strtod reads to the end.
 */
#include "engine/headless/Numbers.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Errors.h"

namespace engine {

bool isDecimal(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    int points = 0;
    for (char ch : s) {
        if (ch == '.')
            ++points;
        else if (ch < '0' || ch > '9')
            return false;
    }
    return points <= 1;
}

double parseNumber(const std::string& word, const std::string& what) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // The finite test turns away "inf", "nan" and overflow such as "1e999".
    if (word.empty() || *end != '\0' || !std::isfinite(v))
        throw Error(what + " must be a number, got \"" + word + "\"");
    return v;
}

std::optional<TimeWord> splitTimeWord(const std::string& word) {
    TimeWord t;
    t.relative = !word.empty() && word[0] == '+';
    const std::string rest = t.relative ? word.substr(1) : word;
    const char unit = rest.empty() ? '\0' : rest.back();
    if (unit != 'f' && unit != 's') return std::nullopt;
    t.frames = unit == 'f';
    // "+1.5s" leaves "1.5"; a bare "f" leaves an empty amount, which isDecimal refuses.
    t.amount = rest.substr(0, rest.size() - 1);
    if (!isDecimal(t.amount)) return std::nullopt;
    return t;
}

}  // namespace engine
