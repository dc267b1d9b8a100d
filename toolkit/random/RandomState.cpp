/*
 * Stores snapshot bytes as given; their format is checked on restore.
 */
#include "toolkit/random/RandomState.h"

#include <utility>

namespace Varn::Toolkit {

RandomState::RandomState(std::vector<std::uint8_t> state) : state_(std::move(state)) {}

}  // namespace Varn::Toolkit
