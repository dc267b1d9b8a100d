/*
 * Holds the shared surface size, at least one pixel each way, so ratios never divide by zero.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

int Screen::width_ = 540;
int Screen::height_ = 960;

void Screen::SetSize(int width, int height)
{
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

}  // namespace engine
