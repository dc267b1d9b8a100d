#pragma once
// PointerEventData: what a pointer handler is told about the press it handles.
#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;         // the finger (Input's finger id)
    glm::vec2 position{0.0f};  // screen pixels, origin bottom left
    glm::vec2 pressPosition{0.0f};
    Ref<Object> pointerPress;           // the object that took the press
    Ref<Object> pointerCurrentRaycast;  // the front object under the pointer now
    float clickTime = 0.0f;             // real time of the press
    bool used = false;                  // a handler may mark the event used
};

}  // namespace engine
