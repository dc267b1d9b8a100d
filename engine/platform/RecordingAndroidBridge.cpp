/*
 * Turns bridge calls into lines of text and answers them from a table keyed by member name alone.
 * CallStatic and Call share Invoke, which builds the line, looks up the answer and records both.
 * Class handles and scripted object handles come from one counter, so they never share a number.
 */
#include "engine/platform/RecordingAndroidBridge.h"

namespace engine {

AndroidHandle RecordingAndroidBridge::FindClass(const std::string& name)
{
    auto it = classes_.find(name);
    // Asking again for a known name returns its first handle: two requests for one class both give
    // #1, and the next new class gets #2.
    if (it == classes_.end()) it = classes_.emplace(name, NewHandle()).first;
    calls_.push_back("FindClass " + name + " -> " + AndroidValueText(it->second));
    return it->second;
}

AndroidValue RecordingAndroidBridge::GetStaticObjectField(AndroidHandle cls, const std::string& name,
                                                          const std::string& signature)
{
    AndroidValue result = Answer(name);
    calls_.push_back("GetStaticObjectField " + AndroidValueText(cls) + " " + name + " " + signature + " -> " +
                     AndroidValueText(result));
    return result;
}

AndroidValue RecordingAndroidBridge::CallStatic(AndroidHandle cls, const std::string& method,
                                                const std::string& signature, const std::vector<AndroidValue>& args)
{
    return Invoke("CallStatic", cls, method, signature, args);
}

AndroidValue RecordingAndroidBridge::Call(AndroidHandle object, const std::string& method, const std::string& signature,
                                          const std::vector<AndroidValue>& args)
{
    return Invoke("Call", object, method, signature, args);
}

void RecordingAndroidBridge::Release(AndroidHandle handle)
{
    // Only recorded: a released class stays in classes_, so FindClass still returns the same
    // handle.
    calls_.push_back("Release " + AndroidValueText(handle));
}

AndroidValue RecordingAndroidBridge::Answer(const std::string& member) const
{
    // Target and signature are not looked at, so overloads and same-named members of different
    // classes share one answer.
    auto it = results_.find(member);
    return it == results_.end() ? AndroidValue{} : it->second;
}

AndroidValue RecordingAndroidBridge::Invoke(const char* kind, AndroidHandle target, const std::string& method,
                                            const std::string& signature, const std::vector<AndroidValue>& args)
{
    std::string line = std::string(kind) + " " + AndroidValueText(target) + " " + method + " " + signature + " [";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += ", ";
        line += AndroidValueText(args[i]);
    }
    AndroidValue result = Answer(method);
    calls_.push_back(line + "] -> " + AndroidValueText(result));
    return result;
}

}  // namespace engine
