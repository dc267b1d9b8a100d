// The Android bridge over JNI. Built for Android only; elsewhere this file is empty.
#if defined(__ANDROID__)

#include <map>
#include <memory>

#include <SDL.h>
#include <jni.h>

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"

namespace engine {

namespace {

// Gives callers numbered handles in place of JNI references. Each handle maps to a global
// reference in refs_, which lives until Release() or the destructor deletes it. Lookups that fail
// return an empty value after clearing any Java exception, so one failed call does not block the
// next.
class JniAndroidBridge final : public AndroidBridge {
public:
    ~JniAndroidBridge() override
    {
        // Deleting a reference needs a JNI environment; without one the loop is skipped.
        if (JNIEnv* env = Env())
            for (auto& [id, ref] : refs_) env->DeleteGlobalRef(ref);
    }

    AndroidHandle FindClass(const std::string& name) override
    {
        JNIEnv* env = Env();
        if (!env) return {};
        jclass cls = env->FindClass(name.c_str());
        if (Failed(env, "FindClass " + name) || !cls) return {};
        return Keep(env, cls);
    }

    AndroidValue GetStaticObjectField(AndroidHandle cls, const std::string& name, const std::string& signature) override
    {
        JNIEnv* env = Env();
        jclass c = static_cast<jclass>(Ref(cls));
        if (!env || !c) return {};
        jfieldID field = env->GetStaticFieldID(c, name.c_str(), signature.c_str());
        if (Failed(env, "GetStaticFieldID " + name) || !field) return {};
        jobject value = env->GetStaticObjectField(c, field);
        // A field holding null gives an empty value with no log entry; only an exception is
        // logged.
        if (Failed(env, "GetStaticObjectField " + name) || !value) return {};
        return Keep(env, value);
    }

    AndroidValue CallStatic(AndroidHandle cls, const std::string& method, const std::string& signature,
                            const std::vector<AndroidValue>& args) override
    {
        JNIEnv* env = Env();
        jclass c = static_cast<jclass>(Ref(cls));
        if (!env || !c) return {};
        jmethodID id = env->GetStaticMethodID(c, method.c_str(), signature.c_str());
        if (Failed(env, "GetStaticMethodID " + method) || !id) return {};
        // A non-null class with a null object tells Invoke to use the static call family; Call
        // passes them the other way round.
        return Invoke(env, c, nullptr, id, method, signature, args);
    }

    AndroidValue Call(AndroidHandle object, const std::string& method, const std::string& signature,
                      const std::vector<AndroidValue>& args) override
    {
        JNIEnv* env = Env();
        jobject o = Ref(object);
        if (!env || !o) return {};
        jclass c = env->GetObjectClass(o);
        jmethodID id = env->GetMethodID(c, method.c_str(), signature.c_str());
        // The class was needed only for the method lookup. DeleteLocalRef is one of the few JNI
        // calls permitted while an exception is pending, so it may precede the check.
        env->DeleteLocalRef(c);
        if (Failed(env, "GetMethodID " + method) || !id) return {};
        return Invoke(env, nullptr, o, id, method, signature, args);
    }

    void Release(AndroidHandle handle) override
    {
        auto it = refs_.find(handle.id);
        // Unknown or already released handles are ignored.
        if (it == refs_.end()) return;
        if (JNIEnv* env = Env()) env->DeleteGlobalRef(it->second);
        refs_.erase(it);
    }

private:
    // Fetched anew for each operation because a JNIEnv belongs to a single thread and must not be
    // cached across threads.
    static JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

    // Must follow JNI calls that can throw: with an exception pending, most other JNI calls are
    // not allowed. The exception is printed before being cleared, as clearing discards it.
    static bool Failed(JNIEnv* env, const std::string& what)
    {
        if (!env->ExceptionCheck()) return false;
        env->ExceptionDescribe();
        env->ExceptionClear();
        Log::Error("Java exception in {0}", what);
        return true;
    }

    // Takes over the local reference. Locals last only until control returns to Java, so a global
    // one is stored for later calls and the local is freed at once.
    AndroidHandle Keep(JNIEnv* env, jobject local)
    {
        jobject global = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        const AndroidHandle handle{next_++};
        refs_[handle.id] = global;
        return handle;
    }

    jobject Ref(AndroidHandle handle) const
    {
        auto it = refs_.find(handle.id);
        return it == refs_.end() ? nullptr : it->second;
    }

    // Converts the arguments, picks the JNI call from the return type in the signature, and
    // converts the result back. Exactly one of cls and object is non-null.
    AndroidValue Invoke(JNIEnv* env, jclass cls, jobject object, jmethodID id, const std::string& method,
                        const std::string& signature, const std::vector<AndroidValue>& args)
    {
        std::vector<jvalue> values(args.size());
        std::vector<jobject> locals;
        for (std::size_t i = 0; i < args.size(); ++i) {
            jvalue& v = values[i];
            v.j = 0;
            const AndroidValue& a = args[i];
            // The type held by the argument picks the union member, not the signature, so the two
            // must agree: a Java long (J) needs a 64-bit integer here, not a 32-bit one.
            if (auto p = std::get_if<std::int32_t>(&a))
                v.i = *p;
            else if (auto p = std::get_if<std::int64_t>(&a))
                v.j = *p;
            else if (auto p = std::get_if<bool>(&a))
                v.z = *p ? JNI_TRUE : JNI_FALSE;
            else if (auto p = std::get_if<float>(&a))
                v.f = *p;
            else if (auto p = std::get_if<std::string>(&a)) {
                jstring s = env->NewStringUTF(p->c_str());
                // Strings made for the call are noted so they can be freed after it, rather than
                // piling up in a native loop that does not return to Java.
                locals.push_back(s);
                v.l = s;
            } else if (auto p = std::get_if<AndroidHandle>(&a))
                v.l = Ref(*p);
            else
                v.l = nullptr;
        }
        const jvalue* argv = values.empty() ? nullptr : values.data();
        const auto close = signature.find(')');
        // The return type is the character after ')': "(JZ)V" gives 'V' and
        // "(I)Ljava/lang/String;" gives 'L'. A signature with nothing there is treated as void.
        const char type = close == std::string::npos || close + 1 >= signature.size() ? 'V' : signature[close + 1];

        AndroidValue result;
        switch (type) {
            case 'I': {
                jint r = cls ? env->CallStaticIntMethodA(cls, id, argv) : env->CallIntMethodA(object, id, argv);
                result = static_cast<std::int32_t>(r);
                break;
            }
            case 'J': {
                jlong r = cls ? env->CallStaticLongMethodA(cls, id, argv) : env->CallLongMethodA(object, id, argv);
                result = static_cast<std::int64_t>(r);
                break;
            }
            case 'Z': {
                jboolean r =
                    cls ? env->CallStaticBooleanMethodA(cls, id, argv) : env->CallBooleanMethodA(object, id, argv);
                result = r == JNI_TRUE;
                break;
            }
            case 'F': {
                jfloat r = cls ? env->CallStaticFloatMethodA(cls, id, argv) : env->CallFloatMethodA(object, id, argv);
                result = static_cast<float>(r);
                break;
            }
            case 'L':
            case '[': {
                jobject r =
                    cls ? env->CallStaticObjectMethodA(cls, id, argv) : env->CallObjectMethodA(object, id, argv);
                // Checked here because the string functions below may not run with an exception
                // pending. Leaving the switch still reaches the cleanup of the argument strings.
                if (Failed(env, method) || !r) break;
                // Only an exact String return type is copied into a std::string. Other objects,
                // arrays included, become handles that hold a global reference until released.
                if (signature.compare(close + 1, std::string::npos, "Ljava/lang/String;") == 0) {
                    jstring s = static_cast<jstring>(r);
                    const char* chars = env->GetStringUTFChars(s, nullptr);
                    result = std::string(chars ? chars : "");
                    if (chars) env->ReleaseStringUTFChars(s, chars);
                    env->DeleteLocalRef(r);
                } else {
                    result = Keep(env, r);
                }
                break;
            }
            default:
                if (cls)
                    env->CallStaticVoidMethodA(cls, id, argv);
                else
                    env->CallVoidMethodA(object, id, argv);
                break;
        }
        // Freed before the exception check so that the early return cannot leak them.
        for (jobject l : locals) env->DeleteLocalRef(l);
        if (Failed(env, method)) return {};
        return result;
    }

    std::map<std::int64_t, jobject> refs_;
    // Only counts up, so the number of a released handle never comes to mean another object.
    std::int64_t next_ = 1;
};

}  // namespace

std::shared_ptr<AndroidBridge> MakeJniAndroidBridge()
{
    return std::make_shared<JniAndroidBridge>();
}

}  // namespace engine

#endif  // __ANDROID__
