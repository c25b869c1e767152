// Reads animation controller references in scene files.
#include "engine/media/anim/AnimatorCodec.h"

#include "engine/media/anim/AnimationData.h"

namespace engine {

// Null clears the reference, any other non-string throws before v is touched, and a name is loaded
// before the assignment, so a load that throws leaves v unchanged.
void FieldCodec<AnimatorControllerRef>::read(AnimatorControllerRef& v, const Json& j, ResolveContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) throw FieldError("expected " + expected() + ", got " + describeJson(j));
    std::string name = j.get<std::string>();
    v = {name, loadAnimatorController(ctx.assets(), name)};
}

}  // namespace engine
