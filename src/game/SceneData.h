// Checks of the scene data a component cannot do without: a reference the scene left empty, or
// an index (a selection, a step) that is not an entry of the scene's list. Each problem is one
// error line naming the component, its object and the field, and the caller goes on without the
// missing piece instead of reading past the end of a list or through an empty reference.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// "TYPE at PATH: WHAT" at error level.
void reportSceneData(const engine::Component& owner, const std::string& what);

// False, after an error naming `field`, when the scene did not set `ref`.
template <class T>
bool expectSet(const engine::Component& owner, const engine::Ref<T>& ref, const char* field) {
    if (ref) return true;
    reportSceneData(owner, std::string("field \"") + field + "\" is not set");
    return false;
}

// Entry `index` of the scene's list `field`, or nullptr after an error naming the field, the
// index and what the list holds. `what` names the index (`vapessel`, `countTask`...).
template <class List>
auto* entryOf(const engine::Component& owner, List& list, long long index, const char* field,
              const char* what) {
    if (index >= 0 && static_cast<unsigned long long>(index) < list.size())
        return &list[static_cast<size_t>(index)];
    reportSceneData(owner, std::string(what) + " is " + std::to_string(index) + " but \"" + field +
                               "\" has " + std::to_string(list.size()) +
                               (list.size() == 1 ? " entry" : " entries"));
    return static_cast<decltype(&list[0])>(nullptr);
}

}  // namespace game
