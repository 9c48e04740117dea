/*
 * Holds the single state object the upgrade screen's code shares, created on first use, and picks
 * the default disk button.
 */
#include "upgrade/upgrade_state.h"

#include "upgrade/disk_button.h"

UpgradeScreenState& upgrade_state()
{
    static UpgradeScreenState state;
    return state;
}

void upgrade_choose_default_button()
{
    for (GList* button = upgrade_state().disk_buttons; button; button = button->next) {
        if (disk_button_set_default_active(DISK_BUTTON(button->data)))
            return;
    }
}
