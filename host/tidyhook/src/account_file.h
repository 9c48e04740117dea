// One of the installed system's account files under its etc folder, read as lines of
// colon-separated fields and written back whole: into a new file beside it, with the old one's
// owner and mode, renamed over it. Nothing is followed through a link, so the files written are
// always those of the target's own etc.
#pragma once

#include <string>
#include <vector>

namespace velmora::tidyhook {

using Fields = std::vector<std::string>;

class EtcFolder {
public:
    // Opens ROOT/etc. Throws std::runtime_error.
    explicit EtcFolder(const std::string& root);
    ~EtcFolder();
    EtcFolder(const EtcFolder&) = delete;
    EtcFolder& operator=(const EtcFolder&) = delete;

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

class AccountFile {
public:
    // Reads etc/NAME. Throws std::runtime_error.
    AccountFile(const EtcFolder& etc, const char* name);

    std::vector<Fields>& entries() { return entries_; }
    // The entry whose first field is the name, or null.
    Fields* find(const std::string& name);
    // Replaces the file with the entries. Throws std::runtime_error.
    void write() const;

private:
    const EtcFolder& etc_;
    std::string name_;
    std::vector<Fields> entries_;
    unsigned mode_ = 0;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
};

Fields split_fields(const std::string& line);
std::string join_fields(const Fields& fields);

} // namespace velmora::tidyhook
