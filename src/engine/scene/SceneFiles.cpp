// Finding, parsing and checking the scene files; the objects themselves are built by
// SceneBuilder.
#include "engine/scene/SceneFiles.h"

#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/core/Assets.h"
#include "engine/core/InputFile.h"
#include "engine/scene/JsonRead.h"
#include "engine/scene/NameSuggest.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/store/SettingsStore.h"

namespace engine {

namespace {
// "<index>-<name>.json", as in "2-smoking.json": the index, or nothing for any other name.
std::optional<int> sceneIndexOfFileName(const std::string& name) {
    const size_t dash = name.find('-');
    const std::string suffix = ".json";
    // At most six digits may stand before the dash, so the largest index is 999999 and std::stoi
    // below cannot overflow.
    if (dash == 0 || dash == std::string::npos || dash > 6) return std::nullopt;
    // Requires at least one character of name: "2-.json" has 7 characters, equal to 1 + 1 + 5, and
    // is refused, while "2-a.json" has 8 and passes.
    if (name.size() <= dash + 1 + suffix.size() || !name.ends_with(suffix)) return std::nullopt;
    for (size_t i = 0; i < dash; ++i)
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
    // Leading zeros are dropped, so "02-a.json" and "2-b.json" both claim index 2 and are reported
    // as a clash by the constructor.
    return std::stoi(name.substr(0, dash));
}
}  // namespace

namespace fs = std::filesystem;

namespace {

// checkTop accepts exactly these keys as well as suggesting from them, so a new top-level key has
// to be added here to be allowed.
const std::vector<std::string> kTopKeys = {"index", "name", "objects", "templates"};
const std::vector<std::string> kSharedTopKeys = {"templates"};

std::string joined(const std::string& what, const std::vector<std::string>& problems) {
    std::string s =
        what + ": " + std::to_string(problems.size()) + (problems.size() == 1 ? " mistake:" : " mistakes:");
    for (const std::string& p : problems) s += "\n  " + p;
    return s;
}

// nlohmann says "[json.exception.parse_error.101] parse error at line 4, column 10: syntax
// error while ..."; keep what follows the position.
std::string syntaxMessage(const std::string& what) {
    // The search for ": " starts at "column " because a colon earlier in the text would cut the
    // message too soon. Without a position the message is kept whole.
    size_t column = what.find("column ");
    size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// The parser reports the end of the token it choked on; the reader wants its start.
size_t tokenStart(const std::string& text, size_t end) {
    // `end` counts the characters read, so the last one is at end - 1. Zero, or a position past
    // the end of the text, is clamped to a valid offset.
    if (end == 0 || end > text.size()) return std::min(end, text.size());
    // For a word or number the loop below walks back to the nearest delimiter: in "[1, tru]" with
    // end 8 it starts at the bracket at 7 and stops at 4, the t.
    size_t at = end - 1;
    if (text[at] == '"' && at > 0) {
        // For a string, looks back for its opening quote, passing over a quote with a backslash
        // before it. The decrement inside the condition lets the unsigned index reach 0 without
        // wrapping.
        for (size_t i = at; i-- > 0;)
            if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) return i;
        return at;
    }
    while (at > 0 && std::string_view(" \t\r\n,:[]{}\"").find(text[at - 1]) == std::string_view::npos) --at;
    return at;
}

}  // namespace

SceneLoadError::SceneLoadError(const std::string& what, std::vector<std::string> problems)
    : Error(joined(what, problems)), problems_(std::move(problems)) {}

// What a file holds once read: its text and the templates its objects may copy. A shared
// template file has no index and holds templates only.
struct SceneFiles::Parsed : TemplateFile {
    void read(const fs::path& file, std::optional<int> expectedIndex,
              std::shared_ptr<TemplateLibrary> library);
    void checkTop(std::optional<int> expectedIndex);
    void readTemplates(const std::shared_ptr<TemplateLibrary>& library);
    void problem(const std::string& pointer, const std::string& what) {
        problems.push_back(text->where(pointer) + what);
    }
};

// The shared template files, listed when the scene files are scanned and read when first named.
class SceneFiles::Shared : public TemplateLibrary, public std::enable_shared_from_this<Shared> {
public:
    explicit Shared(fs::path dir) : dir_(std::move(dir)) {
        std::error_code ec;
        // Having no such folder is no mistake; the library is then empty.
        if (!fs::is_directory(dir_, ec)) return;
        // Only the name is recorded; the null entry means "not read yet" and is filled by
        // shared().
        for (const auto& e : fs::directory_iterator(dir_, ec))
            if (e.path().extension() == ".json") files_[e.path().stem().string()] = nullptr;
    }
    const TemplateFile* shared(const std::string& name) override {
        auto it = files_.find(name);
        if (it == files_.end()) return nullptr;
        if (!it->second) {
            // A file with mistakes is kept like any other, so it is read once and later callers
            // find the same problems and the same text address, which the reported places are
            // keyed by.
            it->second = std::make_unique<Parsed>();
            // No expected index marks the file as shared throughout read() and checkTop().
            // shared_from_this() needs this object to be owned by a shared_ptr, as the SceneFiles
            // constructor arranges.
            it->second->read(dir_ / (name + ".json"), std::nullopt, shared_from_this());
        }
        return it->second.get();
    }
    std::vector<std::string> sharedNames() const override {
        std::vector<std::string> out;
        for (auto& [name, file] : files_) out.push_back(name);
        return out;
    }
    std::string sharedPath(const std::string& name) const override {
        return (dir_ / (name + ".json")).string();
    }

private:
    fs::path dir_;
    std::map<std::string, std::unique_ptr<Parsed>> files_;
};

void SceneFiles::Parsed::read(const fs::path& file, std::optional<int> expectedIndex,
                              std::shared_ptr<TemplateLibrary> library) {
    // Set before anything can fail. After an early return `doc` is still JSON null, so build() can
    // ask whether it is an object without a separate failure flag.
    text = std::make_shared<SceneText>();
    text->display = file.string();
    text->templates = templates;
    std::error_code ec;
    // The scan picks entries by extension alone, so a folder called "2-x.json" can get this far.
    if (fs::is_directory(file, ec)) {
        problems.push_back(text->display +
                           ": is a folder, not a scene file: move it out of the scenes folder");
        return;
    }
    try {
        text->text = readInputFile(file, expectedIndex ? "the scene file" : "the shared template file");
    } catch (const InputFileError& e) {
        problems.push_back(e.what());
        return;
    }
    // Checked on the raw text so that nesting beyond the limit does not reach the parser.
    if (std::optional<size_t> deep = jsonTooDeepAt(text->text)) {
        auto [line, column] = lineColumn(text->text, *deep);
        problems.push_back(text->display + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                           jsonTooDeepMessage());
        return;
    }
    try {
        text->doc = Json::parse(text->text);
    } catch (const Json::parse_error& e) {
        auto [line, column] = lineColumn(text->text, tokenStart(text->text, e.byte));
        problems.push_back(text->display + ":" + std::to_string(line) + ":" + std::to_string(column) +
                           ": JSON syntax error: " + syntaxMessage(e.what()));
        return;
    } catch (const Json::out_of_range& e) {  // a number no double holds: the library says no place
        std::optional<JsonNumberOverflow> n = jsonNumberOverflow(text->text);
        auto [line, column] = lineColumn(text->text, n ? n->offset : 0);
        problems.push_back(text->display + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                           (n ? jsonNumberOverflowMessage(*n) : std::string(e.what())));
        return;
    }
    // Must precede the checks below, whose messages look up their lines here. It also finds
    // repeated keys, which the parsed document can no longer show; such a repeat is reported but
    // reading goes on.
    text->lines = JsonLines(text->text);
    if (const auto& twice = text->lines.duplicateKey())
        problems.push_back(text->display + ":" + std::to_string(twice->line) + ": " + quotedName(twice->key) +
                           " is written twice in one object, and only the later one would count: "
                           "keep one (merge what the two say)");
    checkTop(expectedIndex);
    readTemplates(library);
}

void SceneFiles::Parsed::checkTop(std::optional<int> expectedIndex) {
    const Json& doc = text->doc;
    if (!doc.is_object()) {
        problem(
            "",
            expectedIndex
                ? "expected the scene as an object {\"index\": N, \"name\": ..., \"objects\": [...]}, got " +
                      describeJson(doc)
                : "expected the shared templates as an object {\"templates\": [...]}, got " +
                      describeJson(doc));
        return;
    }
    // The presence of an expected index is what tells a scene from a shared file here.
    const std::vector<std::string>& keys = expectedIndex ? kTopKeys : kSharedTopKeys;
    for (auto& [key, value] : doc.items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            problem(childPointer("", key),
                    "unknown key " + quotedName(key) + suggestion(key, keys, true) +
                        (expectedIndex ? "" : " (a shared file holds only \"templates\")"));
    if (!expectedIndex) {
        if (!doc.contains("templates")) problem("", "a shared template file has no \"templates\": add them");
    } else {
        std::string fix =
            "add \"index\": " + std::to_string(*expectedIndex) + " (the number the file name starts with)";
        // The order of this chain matters: `doc` is const, and operator[] on a const Json must not
        // be given a missing key.
        if (!doc.contains("index"))
            problem("", "the scene has no \"index\": " + fix);
        else if (!doc["index"].is_number_integer())
            problem("/index", "\"index\": expected an integer, got " + describeJson(doc["index"]));
        else if (doc["index"].get<long long>() != *expectedIndex)
            problem("/index", "\"index\" is " + doc["index"].dump() + " but the file name says " +
                                  std::to_string(*expectedIndex) + ": make them agree");
        // A scene may leave out its name; only a name of the wrong type is a mistake.
        if (doc.contains("name") && !doc["name"].is_string())
            problem("/name", "\"name\": expected a string, got " + describeJson(doc["name"]));
    }
    // The last condition keeps a shared file's "objects" from being reported twice, as it is
    // already an unknown key above.
    for (const char* list : {"objects", "templates"})
        if (doc.contains(list) && !doc[list].is_array() &&
            std::find(keys.begin(), keys.end(), list) != keys.end())
            problem(
                childPointer("", list),
                std::string("\"") + list + "\": expected a list of objects, got " + describeJson(doc[list]));
}

void SceneFiles::Parsed::readTemplates(const std::shared_ptr<TemplateLibrary>& library) {
    const Json& doc = text->doc;
    // Silent, because checkTop has already reported a document or list of the wrong form.
    if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_array()) return;
    const Json& list = doc["templates"];
    for (size_t i = 0; i < list.size(); ++i) {
        // A pointer such as "/templates/2" is kept by the FileTemplate, which uses it to find its
        // definition again and to place its messages.
        std::string at = childPointer("/templates", i);
        if (!list[i].is_object() || !list[i].contains("name") || !list[i]["name"].is_string()) {
            problem(at, "a template has no \"name\": add \"name\": \"...\"");
            continue;
        }
        std::string name = list[i]["name"].get<std::string>();
        // The first definition stays in the table, and the later one is only reported.
        if (templates->count(name)) {
            problem(at, "template \"" + name + "\" is defined twice: give each template its own name");
            continue;
        }
        (*templates)[name] = std::make_shared<FileTemplate>(name, at, text, library);
    }
}

// --- the provider

SceneFiles::SceneFiles(const Assets& assets)
    : assets_(assets), shared_(std::make_shared<Shared>(assets.root() / "scenes" / "templates")) {
    // Mistakes met while scanning are collected rather than thrown, so the object can still be
    // made; checkAll reports them.
    fs::path dir = assets.root() / "scenes";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        scanProblems_.push_back(dir.string() +
                                ": there is no scene folder here; point --assets at the assets folder");
        return;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // A directory is listed in no fixed order. Sorting makes the same file win a shared index, and
    // the messages come out alike, on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        const std::optional<int> parsed = sceneIndexOfFileName(name);
        if (!parsed) {
            scanProblems_.push_back(f.string() +
                                    ": a scene file is named <index>-<name>.json (like 2-smoking.json)");
            continue;
        }
        const int index = *parsed;
        // try_emplace leaves an existing entry alone: with "2-a.json" and "2-b.json" the first
        // keeps index 2 and the second is noted in its duplicateOf.
        auto [it, fresh] = entries_.try_emplace(index, Entry{f, ""});
        if (!fresh) {
            scanProblems_.push_back(f.string() + ": index " + std::to_string(index) + " is also used by " +
                                    it->second.file.string() + ": give each scene its own index");
            // build() refuses an entry marked this way, so neither file is silently chosen over
            // the other.
            it->second.duplicateOf = f.string();
        }
    }
    if (files.empty()) scanProblems_.push_back(dir.string() + ": there are no scene files here");
}

SceneFiles::~SceneFiles() = default;

// Also true for an index claimed by two files, although build() will refuse it.
bool SceneFiles::hasScene(int index) const {
    return entries_.count(index) > 0;
}

std::vector<int> SceneFiles::indices() const {
    std::vector<int> out;
    for (auto& [index, entry] : entries_) out.push_back(index);
    return out;
}

const SceneFiles::Parsed& SceneFiles::parsed(int index) {
    auto& slot = parsed_[index];
    if (!slot) {
        slot = std::make_shared<Parsed>();
        // The index must be in entries_, or at() throws; build() makes sure of that first. The
        // result is kept even when the file has mistakes, so later builds do not read it again.
        slot->read(entries_.at(index).file, index, shared_);
    }
    return *slot;
}

void SceneFiles::build(Engine& engine, int index) {
    auto entry = entries_.find(index);
    if (entry == entries_.end()) throw Error("there is no scene file with index " + std::to_string(index));
    std::string what = entry->second.file.string();
    if (!entry->second.duplicateOf.empty())
        throw SceneLoadError(what, {what + ": index " + std::to_string(index) + " is also used by " +
                                    entry->second.duplicateOf + ": give each scene its own index"});
    const Parsed& p = parsed(index);
    // A copy, since the parsed file is kept between builds and must not gather the builder's
    // mistakes.
    std::vector<std::string> problems = p.problems;
    // False for a file that could not be read or parsed. Mistakes of other kinds do not stop the
    // build, so they are listed together with those of the objects.
    if (p.text->doc.is_object()) {
        SceneBuilder b(engine, assets_, shared_);
        if (checking_) b.shareReportedPlaces(checkedPlaces_);
        if (p.text->doc.contains("objects") && p.text->doc["objects"].is_array()) {
            const Json& objects = p.text->doc["objects"];
            for (size_t i = 0; i < objects.size(); ++i)
                b.createObject(objects[i], *p.text, childPointer("/objects", i), nullptr);
        }
        // Runs after the loop over the whole list, so the first object may refer to the last.
        b.setFields();
        problems.insert(problems.end(), b.problems.begin(), b.problems.end());
        // Templates are built only when copied; the start-up check builds each one once here.
        if (checking_)
            for (auto& [name, t] : *p.templates) t->check(engine, assets_, problems, &checkedPlaces_);
    }
    if (!problems.empty()) throw SceneLoadError(what, problems);
}

void SceneFiles::checkAll(Registry& registry) {
    // Starts from the scan's mistakes, which no build would bring up for a file that got no entry.
    std::vector<std::string> problems = scanProblems_;
    MemorySettingsStore store;
    FixedDevice device;
    // The scenes are built in an engine made for the check, with settings held in memory, so the
    // caller's engine is not involved.
    Engine scratch(registry, store, device);
    scratch.log().setStderr(false);
    scratch.setAssets(const_cast<Assets*>(&assets_));
    scratch.setSceneProvider(this);
    // Makes build() check the scene's own templates too and share checkedPlaces_ among the
    // builders, so a mistake in a shared template is listed once for all scenes.
    checking_ = true;
    for (auto& [index, entry] : entries_) {
        if (!entry.duplicateOf.empty()) continue;  // already among the scan's problems
        // Caught per scene, so one broken file does not hide the mistakes of the next. A
        // SceneLoadError is split into its single mistakes, which the removal of repeats below
        // relies on; other errors get the file name put in front.
        try {
            scratch.checkScene(index);
        } catch (const SceneLoadError& e) {
            problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        } catch (const std::exception& e) {
            problems.push_back(entry.file.string() + ": " + e.what());
        }
    }
    checking_ = false;
    // A shared file's templates are checked where they are used (their paths are the using
    // scene's); the file itself is read here so that a broken one is reported even unused.
    for (const std::string& name : shared_->sharedNames()) {
        // Not null, because the names come from the library's own list.
        const TemplateFile* f = shared_->shared(name);
        problems.insert(problems.end(), f->problems.begin(), f->problems.end());
    }
    // The places are remembered for one check only; kept longer, they would silence the same
    // mistakes in a second one.
    checkedPlaces_.clear();
    // A shared file's own mistakes are listed by each scene that uses it as well.
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    // The set holds its own copy, so the string can be moved afterwards. The first of equal
    // messages stays, and the order is kept.
    for (std::string& p : problems)
        if (seen.insert(p).second) unique.push_back(std::move(p));
    if (!unique.empty()) throw SceneLoadError("the scene files", unique);
}

}  // namespace engine
