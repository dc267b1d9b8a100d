#pragma once
// VisibilityListener: told when a renderer it waits on may come into the camera's
// view, before that renderer is drawn (MeshRenderer::NotifyWhenVisible). The
// animator of a character that keeps its pose back while out of view is one.

namespace engine {

class MeshRenderer;

class VisibilityListener {
public:
    virtual void OnBecameVisible(MeshRenderer& renderer) = 0;

protected:
    ~VisibilityListener() = default;
};

}  // namespace engine
