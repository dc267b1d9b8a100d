#pragma once
// An Android bridge that talks to nothing: it writes every call down as a readable
// line and answers what the test scripted (desktop runs and tests).
#include <map>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace engine {

class RecordingAndroidBridge final : public AndroidBridge {
public:
    /// Every class is found, with handles numbered from 1 in the order asked.
    AndroidHandle FindClass(const std::string& name) override;
    AndroidValue GetStaticObjectField(AndroidHandle cls, const std::string& name,
                                      const std::string& signature) override;
    AndroidValue CallStatic(AndroidHandle cls, const std::string& method, const std::string& signature,
                            const std::vector<AndroidValue>& args) override;
    AndroidValue Call(AndroidHandle object, const std::string& method, const std::string& signature,
                      const std::vector<AndroidValue>& args) override;
    void Release(AndroidHandle handle) override;

    /// What a field or method named `member` answers from now on (void when unscripted).
    void SetResult(const std::string& member, AndroidValue result) { results_[member] = std::move(result); }
    /// A new handle, not yet given out, for scripting object results.
    AndroidHandle NewHandle() { return AndroidHandle{nextId_++}; }

    /// One line per call, e.g. `CallStatic #1 vibrate (JZ)V [100L, true] -> void`.
    const std::vector<std::string>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    AndroidValue Answer(const std::string& member) const;
    AndroidValue Invoke(const char* kind, AndroidHandle target, const std::string& method, const std::string& signature,
                        const std::vector<AndroidValue>& args);

    std::map<std::string, AndroidValue> results_;
    std::map<std::string, AndroidHandle> classes_;
    std::vector<std::string> calls_;
    std::int64_t nextId_ = 1;
};

}  // namespace engine
