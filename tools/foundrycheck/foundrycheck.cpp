// Creates or releases one target from the command line, or the implicit target, through the
// instantiation library; simulated unless -c is given.
#include "implicit_target.h"
#include "options.h"
#include "steps.h"
#include "typed_targets.h"

#include "ls_api.h"
#include "ti_api.h"
#include "velmora/attrs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace foundrycheck {
namespace {

using velmora::AttrList;

Options opt;

constexpr const char* type_line = "  -t target_type    specify target type: f=fdisk, x=disk label, "
                                  "v=vtoc, b=BE, p|P=ZFS pool, m=ZFS filesystem, l=ZFS volume, "
                                  "r=ramdisk, d=directory";
constexpr const char* vtoc_file_line =
    "  -f file           create VTOC from file - if not provided, "
    "create default layout (s0 will occupy all space)";

constexpr const char* usage_lines[] = {
    "usage: foundrycheck [-h] [-x 0-3] [-c] [-t target_type] ... [-R]",
    "  -h                print this help",
    "  -x [0-3]          set debug level (0=emerg, 3=info)",
    "  -c                commit changes - switch off dry run",
    type_line,
    " fdisk options (select fdisk type: option \"-t f\")",
    "  -w                Brenvik2 partition created on whole disk",
    "  -f file           create fdisk partition table from file",
    "  -d disk_name      disk name - e.g c1t0d0",
    " disk label options (select disk label type: option \"-t x\")",
    "  -d disk_name      disk name - e.g c1t0d0",
    " VTOC options (select VTOC type: option \"-t v\")",
    "  -d disk_name      disk name - e.g c1t0d0",
    vtoc_file_line,
    "  -s                create swap on slice 1 (valid only for  default layout)",
    " ZFS root pool options (select ZFS root pool type: option \"-t [p|P]\")",
    "  -t p              create ZFS pool",
    "  -t P              release ZFS pool",
    "  -p pool_name      name of root pool to create/release",
    "  -d device_name    disk or slice name - e.g. c1t0d0s0",
    " BE options (select BE type: option \"-t b\")",
    "  -p pool_name      name of ZFS pool",
    "  -n be_name        name of BE",
    " ZFS filesystem options (select ZFS filesystem type: option \"-t m\")",
    "  -p pool_name      name of ZFS pool",
    "  -n fs_name        name of ZFS filesystem",
    " ZFS volume options (select ZFS volume type: option \"-t l\")",
    "  -p pool_name      name of ZFS pool",
    "  -z size_mb        size of ZFS volume to be created",
    "  -n vol_name       name of ZFS volume",
    "  -u vol_type       ZFS volume type (0-generic, 1-swap, 2-dump)",
    " ramdisk options (select ramdisk type: option \"-t r\")",
    "  -r ramdisk_size   size of ramdisk in Kbytes",
    "  -m ramdisk_mp     mount point of ramdisk",
    "  -i nbpi           number of bytes per inode",
    "  -b boot_archive   file name of boot archive",
    "  -R                release indicated target (see -m, -b)",
    " create directory for KX (select type \"-t d\")",
    "  -m path",
};

void print_usage()
{
    for (const char* line : usage_lines)
        std::printf("%s\n", line);
}

long long decimal(const char* text)
{
    return std::strtoll(text, nullptr, 10);
}

// Reads the options; answers whether the run goes on.
bool read_options(int argc, char** argv)
{
    for (int option; (option = getopt(argc, argv, "x:b:d:f:i:m:n:p:Rr:t:z:u:hcws")) != -1;) {
        switch (option) {
        case 'x':
            ls_set_dbg_level(static_cast<ls_dbglvl_t>(decimal(optarg) + 1));
            break;
        case 'b':
            opt.boot_archive = optarg;
            break;
        case 'c':
            opt.dry_run = false;
            break;
        case 'd':
            opt.disk = optarg;
            break;
        case 'f':
            opt.file = optarg;
            break;
        case 'h':
            print_usage();
            return false;
        case 'i':
            opt.bytes_per_inode = decimal(optarg);
            break;
        case 'm':
            opt.mount_point = optarg;
            break;
        case 'n':
            opt.name = optarg;
            break;
        case 'p':
            opt.pool = optarg;
            break;
        case 'R':
            opt.release = true;
            break;
        case 'r':
            opt.ramdisk_size = decimal(optarg);
            break;
        case 's':
            opt.swap = true;
            break;
        case 't':
            opt.type = optarg[0];
            break;
        case 'u':
            opt.volume_type = decimal(optarg);
            break;
        case 'w':
            opt.whole_disk = true;
            break;
        case 'z':
            opt.volume_size = decimal(optarg);
            break;
        default:
            break; // the parser has complained
        }
    }
    return true;
}

int run(int argc, char** argv)
{
    if (ls_init(nullptr) != 0)
        return refuse("Couldn't initialize logging service\n");
    if (argc < 2) {
        print_usage();
        return finished;
    }
    if (!read_options(argc, argv))
        return finished;
    if (opt.dry_run) {
        std::puts("Test TI started in simulation mode...");
        ti_dryrun_mode();
    } else {
        std::puts("Test TI started in real mode...");
    }
    auto list = AttrList::make();
    if (!list)
        return refuse("ERR: Couldn't create nvlist describing the target\n", no_list);
    return opt.type ? typed_target(*list, opt, *opt.type) : implicit_target(*list, opt);
}

} // namespace
} // namespace foundrycheck

int main(int argc, char** argv)
{
    // Line by line, so that the progress lines and the library's log keep their order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return foundrycheck::run(argc, argv);
}
