// The state of the installation request, and the progress records that its threads send.
#include "install_state.h"

namespace velmora::maestral {

InstallState& install_state()
{
    static InstallState state;
    return state;
}

void report_install(std::int32_t milestone, std::int16_t percent, const char* message)
{
    om_callback callback = install_state().om_cb;
    if (!callback)
        return;
    constexpr std::int32_t install_milestones = 3;
    callback_info info{install_milestones, milestone, OM_INSTALL_TYPE, percent, message};
    callback(&info, 0);
}

} // namespace velmora::maestral
