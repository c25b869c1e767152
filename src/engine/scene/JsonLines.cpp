// A minimal walk over valid JSON text that notes the line where every value starts.
#include "engine/scene/JsonLines.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Walks the text with a stack of open containers instead of recursion, so any depth is safe.
class Scanner {
public:
    Scanner(const std::string& text, std::vector<int>& lines, std::unordered_map<std::string, int>& children,
            std::optional<JsonLines::DuplicateKey>& duplicate)
        : s_(text), lines_(lines), children_(children), duplicate_(duplicate) {}

    void run() {
        skipSpace();
        if (at_ >= s_.size()) return;
        if (!value(-1, "")) return;
        while (!open_.empty()) {
            Open& top = open_.back();
            skipSpace();
            if (at_ >= s_.size()) return;
            if (s_[at_] == ',') {
                ++at_;
                skipSpace();
            }
            if (at_ >= s_.size()) return;
            if (s_[at_] == (top.isObject ? '}' : ']')) {
                ++at_;
                open_.pop_back();
                continue;
            }
            std::string segment;
            if (top.isObject) {
                key_ = string();
                segment = escapeSegment(key_);
                skipSpace();
                if (at_ < s_.size() && s_[at_] == ':') ++at_;
                skipSpace();
            } else {
                segment = std::to_string(top.nextIndex++);
            }
            if (at_ >= s_.size()) return;
            value(top.node, segment);  // may push onto open_: `top` is not used after this
        }
    }

private:
    struct Open {
        int node;
        bool isObject;
        size_t nextIndex = 0;
    };

    // Notes the value starting here; a container is opened, anything else skipped. False at
    // the end of the text.
    bool value(int parent, const std::string& segment) {
        int node = static_cast<int>(lines_.size());
        lines_.push_back(line_);
        // Only an object's member can meet its segment again (an array's indices all differ).
        if (parent >= 0 && !children_.emplace(std::to_string(parent) + "/" + segment, node).second &&
            !duplicate_)
            duplicate_ = JsonLines::DuplicateKey{line_, key_};
        char c = s_[at_];
        if (c == '{' || c == '[') {
            ++at_;
            open_.push_back({node, c == '{'});
        } else if (c == '"') {
            string();
        } else {
            const size_t start = at_;
            while (at_ < s_.size() && std::string_view(",]} \t\r\n").find(s_[at_]) == std::string_view::npos)
                ++at_;
            if (at_ == start) ++at_;  // text that did not parse: always move on
        }
        return at_ < s_.size() || !open_.empty();
    }
    // Returns the raw text between the quotes; keys with escapes are rare enough in scene files
    // that a key written with one simply finds no line.
    std::string string() {
        size_t start = ++at_;
        while (at_ < s_.size() && s_[at_] != '"') at_ += s_[at_] == '\\' ? 2 : 1;
        std::string out = s_.substr(start, std::min(at_, s_.size()) - start);
        ++at_;
        return out;
    }
    static std::string escapeSegment(const std::string& key) {
        std::string p = childPointer("", key);
        return p.substr(1);
    }
    void skipSpace() {
        while (at_ < s_.size() && std::string_view(" \t\r\n").find(s_[at_]) != std::string_view::npos) {
            if (s_[at_] == '\n') ++line_;
            ++at_;
        }
    }

    const std::string& s_;
    std::vector<int>& lines_;
    std::unordered_map<std::string, int>& children_;
    std::optional<JsonLines::DuplicateKey>& duplicate_;
    std::string key_;  // the key of the member being read
    std::vector<Open> open_;
    size_t at_ = 0;
    int line_ = 1;
};

}  // namespace

JsonLines::JsonLines(const std::string& text) {
    Scanner(text, lines_, children_, duplicate_).run();
}

int JsonLines::line(const std::string& pointer) const {
    if (lines_.empty()) return 0;
    int node = 0;
    // "/objects/0/name": each segment after a '/', as childPointer escaped it.
    for (size_t at = 0; at < pointer.size() && pointer[at] == '/';) {
        size_t end = pointer.find('/', at + 1);
        if (end == std::string::npos) end = pointer.size();
        auto child = children_.find(std::to_string(node) + "/" + pointer.substr(at + 1, end - at - 1));
        if (child == children_.end()) break;
        node = child->second;
        at = end;
    }
    return lines_[static_cast<size_t>(node)];
}

std::string childPointer(const std::string& base, const std::string& key) {
    std::string out = base + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string childPointer(const std::string& base, size_t index) {
    return base + "/" + std::to_string(index);
}

std::pair<int, int> lineColumn(const std::string& text, size_t offset) {
    int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace engine
