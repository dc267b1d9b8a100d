/*
 * Counts enabled listeners in an atomic, because Audio::Mix reads the count on SDL's device
 * thread.
 */
#include "engine/audio/AudioListener.h"

#include <atomic>

#include "engine/reflect/Fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(engine::AudioListener)

namespace {
std::atomic<int> g_active{0};
}

void AudioListener::OnEnable()
{
    ++g_active;
}
void AudioListener::OnDisable()
{
    --g_active;
}
int AudioListener::ActiveCount()
{
    return g_active.load();
}

}  // namespace engine
