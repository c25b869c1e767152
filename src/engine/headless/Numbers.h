// The number and time words that scenario lines and `sdk` lines share. Each caller words its own
// errors (they name different forms), so these only check and split.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Digits with at most one inner decimal point: "12", "0.5".
bool isDecimal(const std::string& s);

// The whole word as a finite number; throws Error("WHAT must be a number, got \"WORD\"").
double parseNumber(const std::string& word, const std::string& what);

// `Nf` or `Ns`, optionally after a `+`, with N decimal. A frame count may still be fractional
// here: `whole()` tells.
struct TimeWord {
    bool relative = false;  // written with a leading `+`
    bool frames = false;    // `f`, else `s`
    std::string amount;     // N as written

    bool whole() const { return amount.find('.') == std::string::npos; }
};
std::optional<TimeWord> splitTimeWord(const std::string& word);

}  // namespace engine
