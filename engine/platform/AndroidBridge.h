#pragma once
// The bridge to the Android Java side: classes looked up by name, static fields,
// static and instance method calls. Values cross it as a small variant.
//
// Methods are named with their JNI signature ("(IZ)V"); the return type after ')'
// decides what the call answers.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// A class or object on the Java side; 0 is the null handle.
struct AndroidHandle {
    std::int64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AndroidHandle&) const = default;
};

/// An argument or result: nothing (void or failure), int, long, boolean, float,
/// string or an object handle.
using AndroidValue = std::variant<std::monostate, std::int32_t, std::int64_t, bool, float, std::string, AndroidHandle>;

/// Readable form of a value: void, 5, 5L, true, 1.5f, "text", #3.
std::string AndroidValueText(const AndroidValue& value);

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    /// The class named `name` ("com/example/Thing"); the null handle when not found.
    virtual AndroidHandle FindClass(const std::string& name) = 0;
    /// An object-typed static field of `cls`; `signature` is its JNI type ("Lcom/example/Thing;").
    virtual AndroidValue GetStaticObjectField(AndroidHandle cls, const std::string& name,
                                              const std::string& signature) = 0;
    virtual AndroidValue CallStatic(AndroidHandle cls, const std::string& method, const std::string& signature,
                                    const std::vector<AndroidValue>& args) = 0;
    virtual AndroidValue Call(AndroidHandle object, const std::string& method, const std::string& signature,
                              const std::vector<AndroidValue>& args) = 0;
    /// Lets go of a handle this bridge gave out.
    virtual void Release(AndroidHandle handle) = 0;
};

}  // namespace engine
