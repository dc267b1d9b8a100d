#pragma once
// Preferences: the key-value preference store, one JSON file ("prefs.json") in the
// persistent data folder.
//
// Values are ints, floats or strings. Changes are kept in memory until Save() (the
// Application also saves on quit). A preference file that cannot be read is
// reported with its path, kept beside itself as "<name>.<time>.corrupt" at the next
// Save, and the store starts empty; nothing is overwritten silently.
#include <string>

namespace engine {

class Preferences {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the store to its file; false on failure (logged).
    static bool Save();

    /// The file behind the store.
    static std::string FilePath();
    /// Forgets what is in memory; the next access reads the file again (tests, and a
    /// change of data folder).
    static void Reload();
};

}  // namespace engine
