// "Did you mean ...?" for the loader's and the runner's messages: the closest of a set of known
// names by edit distance, when it is close enough to be a likely typo.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Registry;

// The closest candidate, or empty when none is close (distance above a third of the name).
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);
// "; did you mean Image?" (or "; did you mean \"sprite\"?" when quoted), or empty.
std::string suggestion(const std::string& name, const std::vector<std::string>& candidates,
                       bool quoted = false);
std::vector<std::string> registeredTypeNames(const Registry& registry);

}  // namespace engine
