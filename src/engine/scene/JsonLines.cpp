// A minimal walk over valid JSON text that notes the line where every value starts.
#include "engine/scene/JsonLines.h"

namespace engine {

namespace {

class Scanner {
public:
    Scanner(const std::string& text, std::unordered_map<std::string, int>& lines) : s_(text), lines_(lines) {}

    void value(const std::string& pointer) {
        skipSpace();
        if (at_ >= s_.size()) return;
        lines_.emplace(pointer, line_);
        char c = s_[at_];
        if (c == '{')
            object(pointer);
        else if (c == '[')
            array(pointer);
        else if (c == '"')
            string();
        else
            while (at_ < s_.size() && std::string_view(",]} \t\r\n").find(s_[at_]) == std::string_view::npos)
                ++at_;
    }

private:
    void object(const std::string& pointer) {
        ++at_;
        for (skipSpace(); at_ < s_.size() && s_[at_] != '}'; skipSpace()) {
            std::string key = string();
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ':') ++at_;
            value(childPointer(pointer, key));
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ',') ++at_;
        }
        ++at_;
    }
    void array(const std::string& pointer) {
        ++at_;
        size_t index = 0;
        for (skipSpace(); at_ < s_.size() && s_[at_] != ']'; skipSpace()) {
            value(childPointer(pointer, index++));
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ',') ++at_;
        }
        ++at_;
    }
    // Returns the raw text between the quotes; keys with escapes are rare enough in scene files
    // that a key written with one simply finds no line.
    std::string string() {
        size_t start = ++at_;
        while (at_ < s_.size() && s_[at_] != '"') at_ += s_[at_] == '\\' ? 2 : 1;
        std::string out = s_.substr(start, at_ - start);
        ++at_;
        return out;
    }
    void skipSpace() {
        while (at_ < s_.size() && std::string_view(" \t\r\n").find(s_[at_]) != std::string_view::npos) {
            if (s_[at_] == '\n') ++line_;
            ++at_;
        }
    }

    const std::string& s_;
    std::unordered_map<std::string, int>& lines_;
    size_t at_ = 0;
    int line_ = 1;
};

}  // namespace

JsonLines::JsonLines(const std::string& text) {
    Scanner(text, lines_).value("");
}

int JsonLines::line(const std::string& pointer) const {
    for (std::string p = pointer;; p.erase(p.rfind('/'))) {
        if (auto it = lines_.find(p); it != lines_.end()) return it->second;
        if (p.empty()) return 0;
    }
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
