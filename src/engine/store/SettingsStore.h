// The settings store: integers under string keys, and apart from them the string values a
// consent form keeps in the app's "default preferences". Every write reaches disk before the
// call returns, so nothing acknowledged is lost if the app is killed.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Log;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int getInt(const std::string& key, int defaultValue) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    // Empties the integers and the strings.
    virtual void deleteAll() = 0;

    virtual std::optional<std::string> getString(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // Everything held, by key: what a session recording starts its replay with.
    virtual std::map<std::string, int> ints() const = 0;
    virtual std::map<std::string, std::string> strings() const = 0;

    // Told after every write, for the trace: op is "set" or "delete_all" (key and value empty
    // for delete_all; value printed as text for strings). `stored` is false when the write did
    // not reach the file at that moment: it failed, waits in memory for the file to be free,
    // or the store has no file at all.
    using WriteObserver = std::function<void(const std::string& op, const std::string& key,
                                             const std::string& value, bool isString, bool stored)>;
    void setObserver(WriteObserver observer) { observer_ = std::move(observer); }

protected:
    void notify(const std::string& op, const std::string& key, const std::string& value, bool isString,
                bool stored) const {
        if (observer_) observer_(op, key, value, isString, stored);
    }

private:
    WriteObserver observer_;
};

// In memory, for tests, scratch engines and as the fallback when no file can be used.
class MemorySettingsStore : public SettingsStore {
public:
    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) const override;
    void deleteAll() override;
    std::optional<std::string> getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    std::map<std::string, int> ints() const override { return ints_; }
    std::map<std::string, std::string> strings() const override { return strings_; }

private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

// One SQLite database file (settings.db in the data folder). A file that cannot be opened or
// is corrupt is moved aside (the error line says where) and a fresh one is used. A write never
// waits for the file: while another process holds it locked (or the disk refuses), writes are
// kept in memory and saved, newest value per key, as soon as the file takes them again (tried
// in the background, at every write, and once more when the store closes). A file that cannot
// be opened for writing (a read-only or full data folder) is read read-only, and the run keeps
// its changes in memory.
std::unique_ptr<SettingsStore> openSqliteSettings(const std::filesystem::path& dataDir, Log& log);
std::unique_ptr<SettingsStore> makeMemorySettings();

}  // namespace engine
