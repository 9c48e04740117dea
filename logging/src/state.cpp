#include "state.h"

namespace velmora::chronicle {
namespace {

// Constant-initialised, so that it is ready before any constructor of another library runs.
constinit State the_state;

} // namespace

State& state()
{
    return the_state;
}

} // namespace velmora::chronicle
