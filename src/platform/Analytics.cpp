/*
 * Turns analytics values into text: a dependency status into a fixed word, a time point into local
 * date and time.
 */
#include "platform/Analytics.h"

#include <ctime>

namespace platform {

const char* dependencyName(Analytics::Dependency d) {
    using D = Analytics::Dependency;
    switch (d) {
        case D::Available:
            return "available";
        case D::Disabled:
            return "disabled";
        case D::Invalid:
            return "invalid";
        case D::Missing:
            return "missing";
        case D::Permission:
            return "permission";
        case D::UpdateRequired:
            return "update_required";
        case D::Updating:
            return "updating";
        case D::Other:
            return "other";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "other";
}

std::string dateTimeText(Analytics::TimePoint t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // Fills the caller's own tm, unlike localtime, whose shared buffer another thread could
    // overwrite.
    localtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

}  // namespace platform
