// The wizard's program-wide records.

#include "main_window.h"

MainWindowRecord MainWindow;
InstallationProfileRecord InstallationProfile;
uint32_t InstallCurrScreen = wizard_screen::welcome;
