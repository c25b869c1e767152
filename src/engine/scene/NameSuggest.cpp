// Closest-name suggestions by Levenshtein distance, ignoring case differences' cost partly.
#include "engine/scene/NameSuggest.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/Registry.h"

namespace engine {

namespace {

// A change of case alone costs nothing more than a match, so "image" finds "Image".
size_t distance(const std::string& a, const std::string& b) {
    // One row of the edit-distance table is enough: after round i, row[j] is the cost of turning
    // the first i characters of `a` into the first j of `b`. The starting row is the cost from an
    // empty `a`, which is j insertions.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is overwritten, because the next column needs the old value as
            // its diagonal.
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string closestName(const std::string& name, const std::vector<std::string>& candidates) {
    // A name this long is no typo of a name someone wrote; comparing it would cost its length
    // times each candidate's.
    if (name.size() > kLongestSuggestedName) return {};
    std::string best;
    size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
    for (const std::string& c : candidates) {
        // The difference in length is the least the distance can be.
        size_t gap = c.size() > name.size() ? c.size() - name.size() : name.size() - c.size();
        if (gap >= bestDistance) continue;
        size_t d = distance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string suggestion(const std::string& name, const std::vector<std::string>& candidates, bool quoted) {
    std::string best = closestName(name, candidates);
    if (best.empty()) return {};
    return quoted ? "; did you mean \"" + best + "\"?" : "; did you mean " + best + "?";
}

std::string shownName(const std::string& name) {
    if (name.size() <= kShownNameBytes) return name;
    size_t cut = kShownNameBytes - 20;
    // Not inside a UTF-8 character: back off its continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "...";
}

std::string quotedName(const std::string& name) {
    if (name.size() <= kShownNameBytes) return "\"" + name + "\"";
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap in the chained operator+.
    std::string out = "\"";
    out += shownName(name);
    out += "\" (";
    out += std::to_string(name.size());
    out += " bytes)";
    return out;
}

std::vector<std::string> registeredTypeNames(const Registry& registry) {
    std::vector<std::string> names;
    // Types without a create function are left out, so a suggestion never names one that
    // createComponent() would refuse.
    for (const TypeDesc* t : registry.types())
        if (t->create) names.push_back(t->name);
    return names;
}

}  // namespace engine
