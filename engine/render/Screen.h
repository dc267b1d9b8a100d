#pragma once
// Screen: the size of the drawing surface in pixels, set by the platform when the
// window opens or changes size (540×960 until then, and headless).
namespace engine {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);

private:
    static int width_;
    static int height_;
};

}  // namespace engine
