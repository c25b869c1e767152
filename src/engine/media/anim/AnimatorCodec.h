// Scene-file codec of animation controller references: the asset name of
// assets/animations/<name>.controller.json, or null for none.
#pragma once

#include "engine/media/anim/Animator.h"
#include "engine/scene/Codecs.h"

namespace engine {

template <>
struct FieldCodec<AnimatorControllerRef> : CodecDefaults {
    // Reads and checks the controller and its clips; a missing or broken file is a FieldError.
    static void read(AnimatorControllerRef& v, const Json& j, ResolveContext& ctx);
    static Json write(const AnimatorControllerRef& v) {
        return v.name.empty() ? Json(nullptr) : Json(v.name);
    }
    static std::string expected() { return "an animation controller name"; }
};

}  // namespace engine
