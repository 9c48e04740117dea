// The messages of shell scripts collected into a translation template: what scriptlingo does
// with its files.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
    std::string domain = "messages";  // -d: names the template, DOMAIN.po
    std::optional<std::string> tag{}; // -m: put in front of every translation
};

// Scans the files in order and writes the template into the current directory. The program's
// exit status: 0, or 1 after the first error, which ends the run.
int extract(const Options& options, const std::vector<std::string>& files);
