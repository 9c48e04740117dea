// mkfile: makes files of a given size, filled with zeros.
//
//   mkfile [-nv] SIZE[k|b|m|g] FILE...
//
// The size is in bytes, or with k (KiB), b (512-byte blocks), m (MiB) or g (GiB). With -n the
// file is only given its size; its blocks are not written.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr mode_t file_mode = 0600;
constexpr std::size_t chunk = 1 << 20;

std::optional<std::uint64_t> parse_size(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || text[0] == '-')
        return std::nullopt;
    std::uint64_t unit = 1;
    const std::string suffix = end;
    if (suffix == "k" || suffix == "K")
        unit = 1ULL << 10;
    else if (suffix == "b" || suffix == "B")
        unit = 512;
    else if (suffix == "m" || suffix == "M")
        unit = 1ULL << 20;
    else if (suffix == "g" || suffix == "G")
        unit = 1ULL << 30;
    else if (!suffix.empty())
        return std::nullopt;
    if (value > UINT64_MAX / unit)
        return std::nullopt;
    return value * unit;
}

bool write_zeros(int fd, std::uint64_t size)
{
    const std::vector<char> zeros(chunk, 0);
    std::uint64_t done = 0;
    while (done < size) {
        const std::size_t part = size - done < chunk ? size - done : chunk;
        const ssize_t put = write(fd, zeros.data(), part);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::uint64_t>(put);
    }
    return true;
}

bool make_file(const char* path, std::uint64_t size, bool sparse)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, file_mode);
    if (fd < 0)
        return false;
    const bool made = sparse ? ftruncate(fd, static_cast<off_t>(size)) == 0 : write_zeros(fd, size);
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && made && synced;
}

int usage()
{
    std::fputs("usage: mkfile [-nv] size[k|b|m|g] filename ...\n", stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool sparse = false, verbose = false;
    int option = 0;
    while ((option = getopt(argc, argv, "nv")) != -1) {
        if (option == 'n')
            sparse = true;
        else if (option == 'v')
            verbose = true;
        else
            return usage();
    }
    if (argc - optind < 2)
        return usage();
    const auto size = parse_size(argv[optind]);
    if (!size) {
        std::fprintf(stderr, "mkfile: invalid size %s\n", argv[optind]);
        return 1;
    }
    int status = 0;
    for (int i = optind + 1; i < argc; ++i) {
        if (!make_file(argv[i], *size, sparse)) {
            std::fprintf(stderr, "mkfile: %s: %s\n", argv[i], std::strerror(errno));
            status = 1;
            continue;
        }
        if (verbose)
            std::printf("%s %llu bytes\n", argv[i], static_cast<unsigned long long>(*size));
    }
    return status;
}
