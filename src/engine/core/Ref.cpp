// The failure thrown by a call through an empty scene reference.
#include <string>

#include "engine/core/Ref.h"

namespace engine {

std::string demangle(const char* name);

void throwEmptyRef(const std::type_info& type) {
    std::string name = demangle(type.name());
    if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
    bool vowel = !name.empty() && std::string("AEIOUaeiou").find(name[0]) != std::string::npos;
    throw RefError(std::string("empty reference to ") + (vowel ? "an " : "a ") + name +
                   " (the scene did not set it, or it was destroyed)");
}

}  // namespace engine
