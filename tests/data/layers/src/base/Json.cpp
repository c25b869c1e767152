// Only top names JSON.
#include <vector>
#include <nlohmann/json.hpp>
