#pragma once
// Varn::Toolkit::SerializableDictionary — a hash map that can be written as text.
//
// The map is the truth. It enumerates its entries in the order they were first
// added (entries live in a vector; a hash index maps each key to its slot), so the
// text it produces is stable from one save to the next.
//
// It owns two scratch lists, `keys` and `values`, which are its only serialised
// fields:
//   OnBeforeSerialize()   refills both lists from the map, in enumeration order, so
//                         that keys[i] and values[i] belong together;
//   OnAfterDeserialize()  clears the map and rebuilds it from the two lists. Lists of
//                         different lengths, or a key that occurs twice, throw
//                         std::invalid_argument, which makes the whole read fail.
// Between serialisations the lists are not kept in step with the map.
//
// Keys are compared with TKey's operator== and hashed with KeyHash<TKey>: the key's
// own GetHashCode() when it has one, std::hash otherwise.
#include <concepts>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Varn::Toolkit {

template <class T>
struct KeyHash {
    std::size_t operator()(const T& key) const
    {
        if constexpr (requires {
                          { key.GetHashCode() } -> std::convertible_to<std::size_t>;
                      })
            return key.GetHashCode();
        else
            return std::hash<T>{}(key);
    }
};

template <class TKey, class TValue>
class SerializableDictionary {
public:
    using Entry = std::pair<TKey, TValue>;

    std::vector<TKey> keys;
    std::vector<TValue> values;

    SerializableDictionary() = default;

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("keys", &SerializableDictionary::keys);
        f.Field("values", &SerializableDictionary::values);
    }

    std::size_t Count() const { return entries_.size(); }
    bool ContainsKey(const TKey& key) const { return index_.contains(key); }

    /// The value stored for `key`, or nullptr.
    const TValue* Find(const TKey& key) const
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    TValue* Find(const TKey& key)
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool TryGetValue(const TKey& key, TValue& value) const
    {
        const TValue* v = Find(key);
        if (v) value = *v;
        return v != nullptr;
    }

    /// Adds a new entry; throws std::invalid_argument when `key` already has one.
    void Add(const TKey& key, TValue value)
    {
        if (ContainsKey(key)) throw std::invalid_argument(DuplicateKeyMessage(key));
        Insert(key, std::move(value));
    }
    /// Stores `value` for `key`, adding the entry when absent (at the end of the
    /// enumeration order) and overwriting it otherwise (its place is kept).
    void Set(const TKey& key, TValue value)
    {
        if (TValue* v = Find(key))
            *v = std::move(value);
        else
            Insert(key, std::move(value));
    }
    void Clear()
    {
        entries_.clear();
        index_.clear();
    }

    /// Entries in enumeration order.
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    void OnBeforeSerialize()
    {
        keys.clear();
        values.clear();
        keys.reserve(entries_.size());
        values.reserve(entries_.size());
        for (const auto& [k, v] : entries_) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    void OnAfterDeserialize()
    {
        Clear();
        if (keys.size() != values.size())
            throw std::invalid_argument(engine::Format(
                "there are {0} keys and {1} values after deserialization. Make sure that both key and value types "
                "are serializable.",
                keys.size(), values.size()));
        for (std::size_t i = 0; i < keys.size(); ++i) Add(keys[i], values[i]);
    }

private:
    void Insert(const TKey& key, TValue value)
    {
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }

    static std::string DuplicateKeyMessage(const TKey& key)
    {
        std::string text = "An item with the same key has already been added.";
        if constexpr (requires {
                          { key.ToString() } -> std::convertible_to<std::string>;
                      })
            text += " Key: " + key.ToString();
        else if constexpr (requires { engine::detail::FormatArg(key); })
            text += " Key: " + engine::detail::FormatArg(key);
        return text;
    }

    std::vector<Entry> entries_;
    std::unordered_map<TKey, std::size_t, KeyHash<TKey>> index_;
};

}  // namespace Varn::Toolkit
