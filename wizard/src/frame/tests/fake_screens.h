#pragma once

// Screens of the tests' own, which record what the frame asks of them and answer as told.

#include <string>
#include <vector>

struct FakeScreens {
    bool disk_valid = true;
    bool disk_committed = true;
    bool zone_chosen = true;
    bool users_valid = true;
    bool licence_agreed = true;
    bool failure_log_open = false;
    bool finish_log_open = false;
    std::vector<std::string> calls;

    bool called(const std::string& name) const;
};

extern FakeScreens fake_screens;
