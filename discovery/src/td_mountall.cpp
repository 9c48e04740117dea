// The mounting module's command runner, which the whole library and the orchestrator use.
#include "td_api.h"
#include "td_lib.h"

#include "velmora/command.h"
#include "velmora/runner.h"

namespace {

using velmora::scout::tdmg;

const velmora::RunnerVoice voice{tdmg, "td cmd: %s\n", " stderr:%s",
                                 "td_safe_system: Couldn't redirect stderr\n"};

} // namespace

extern "C" int td_safe_system(const char* command, int redirect)
{
    if (command == nullptr)
        return -1;
    // The text is the caller's whole command: its values were made single words when it was
    // built.
    const velmora::Command whole{"%s", velmora::Verbatim{command}};
    velmora::RunOptions options;
    options.output = redirect != 0 ? velmora::Output::errors : velmora::Output::own;
    return velmora::run_command(whole, voice, options);
}
