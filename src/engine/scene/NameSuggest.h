// "Did you mean ...?" for the loader's and the runner's messages: the closest of a set of known
// names by edit distance, when it is close enough to be a likely typo.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Registry;

// Longer names get no suggestion; messages show at most kShownNameBytes of a name.
inline constexpr size_t kLongestSuggestedName = 256;
inline constexpr size_t kShownNameBytes = 80;

// The closest candidate, or empty when none is close (distance above a third of the name).
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);
// "; did you mean Image?" (or "; did you mean \"sprite\"?" when quoted), or empty.
std::string suggestion(const std::string& name, const std::vector<std::string>& candidates,
                       bool quoted = false);
// A name as a message shows it: whole up to kShownNameBytes, else its start and "...".
std::string shownName(const std::string& name);
// The same in quotes, with the length of a shortened name: "abc..." (1000000 bytes).
std::string quotedName(const std::string& name);
std::vector<std::string> registeredTypeNames(const Registry& registry);

}  // namespace engine
