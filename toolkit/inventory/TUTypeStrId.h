#pragma once
// Varn::Toolkit::Inventory::TUTypeStrId — an item type: a category plus a string id.
//
// Two item types are equal when their categories are equal and their ids are equal
// byte for byte; GetHashCode() agrees with that equality, so an item type read back
// from a saved file finds the entry stored under a separately built instance with
// the same category and id.
//
// Item types are plain values here: there is no null item type, so == simply
// compares the two values (two references to the same object are trivially equal)
// and != is its negation. Equals() with a value of any unrelated type is false.
//
// Hashing: std::hash is provided for TUTypeStrId<E>; containers keyed by a class
// derived from it (SavedDataTUType) hash through GetHashCode() (see KeyHash in
// SerializableDictionary.h) or through TUTypeStrId<E>::Hasher.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace Varn::Toolkit::Inventory {

template <class EnumType>
class TUTypeStrId {
public:
    EnumType type{};
    std::string id;

    /// A default item type (category 0, empty id); the reader fills it in.
    TUTypeStrId() = default;
    TUTypeStrId(EnumType type, std::string id) : type(type), id(std::move(id)) {}

    template <class F>
    static void Reflect(F& f)
    {
        f.Field("type", &TUTypeStrId::type);
        f.Field("id", &TUTypeStrId::id);
    }

    bool Equals(const TUTypeStrId& other) const { return type == other.type && id == other.id; }
    /// False for a value that is not an item type of this category type.
    template <class Other>
    bool Equals(const Other& other) const
    {
        if constexpr (std::is_base_of_v<TUTypeStrId, Other>)
            return Equals(static_cast<const TUTypeStrId&>(other));
        else
            return false;
    }

    std::size_t GetHashCode() const
    {
        using Raw = std::underlying_type_t<EnumType>;
        std::size_t h = std::hash<Raw>{}(static_cast<Raw>(type));
        // boost::hash_combine's mixing step.
        h ^= std::hash<std::string>{}(id) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }

    /// "(11, "")" — for messages.
    std::string ToString() const
    {
        using Raw = std::underlying_type_t<EnumType>;
        // Appended piece by piece: `"(" + std::to_string(...)` trips GCC 12's -Wrestrict
        // (a false alarm on inserting at the front of a temporary) in optimised builds.
        std::string out = "(";
        out += std::to_string(static_cast<Raw>(type));
        out += ", \"";
        out += id;
        out += "\")";
        return out;
    }

    friend bool operator==(const TUTypeStrId& a, const TUTypeStrId& b) { return a.Equals(b); }

    struct Hasher {
        std::size_t operator()(const TUTypeStrId& k) const { return k.GetHashCode(); }
    };
};

}  // namespace Varn::Toolkit::Inventory

template <class EnumType>
struct std::hash<Varn::Toolkit::Inventory::TUTypeStrId<EnumType>> {
    std::size_t operator()(const Varn::Toolkit::Inventory::TUTypeStrId<EnumType>& k) const { return k.GetHashCode(); }
};
