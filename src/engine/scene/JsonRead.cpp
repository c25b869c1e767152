// The nesting check runs over the raw text, so it needs no parse and cannot itself recurse.
#include "engine/scene/JsonRead.h"

#include <cctype>

namespace engine {

std::optional<size_t> jsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::string jsonTooDeepMessage(int maxDepth) {
    return "nested deeper than " + std::to_string(maxDepth) +
           " levels of [ ] and { }: flatten it (nothing this app reads nests that deep)";
}

namespace {

// Where the first number with an exponent starts (the only kind that can overflow), else 0.
size_t numberStart(std::string_view text) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c != 'e' && c != 'E') continue;
        size_t start = i;
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) ||
                             text[start - 1] == '.' || text[start - 1] == '-'))
            --start;
        if (start < i) return start;
    }
    return 0;
}

}  // namespace

nlohmann::json parseJson(std::string_view text, int maxDepth) {
    if (std::optional<size_t> deep = jsonTooDeepAt(text, maxDepth))
        throw JsonReadError(jsonTooDeepMessage(maxDepth), *deep);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 4, column 10: syntax error while
        // ...": keep what follows the position, which the caller gives in its own form.
        std::string what = e.what();
        size_t column = what.find("column ");
        size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        throw JsonReadError(colon == std::string::npos ? what : what.substr(colon + 2),
                            e.byte > 0 ? e.byte - 1 : 0);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double ("1e999"): not a parse error to the library, and it
        // says no position. Point at the first such number's start as well as we can.
        std::string what = e.what();
        size_t bracket = what.find("] ");
        throw JsonReadError(bracket == std::string::npos ? what : what.substr(bracket + 2),
                            numberStart(text));
    }
}

}  // namespace engine
