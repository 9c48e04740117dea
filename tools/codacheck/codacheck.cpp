// Runs one completion task with arguments from the command line and prints its result text.
#include "ict_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace codacheck {
namespace {

enum class Arguments { one, two, two_and_mode };

// Exactly one of the three pointers is set, the one that `arguments` stands for. invoke() calls it
// without a check, so a new row must keep the two in step.
struct Task {
    const char* name;
    Arguments arguments;
    int (*one)(const char*);
    int (*two)(const char*, const char*);
    int (*with_mode)(const char*, const char*, int);
};

// Tried in this order; an argument that begins with a name selects it.
constexpr Task tasks[] = {
    {"ict_set_host_node_name", Arguments::two, nullptr, ict_set_host_node_name, nullptr},
    {"ict_set_lang_locale", Arguments::two_and_mode, nullptr, nullptr, ict_set_lang_locale},
    {"ict_configure_user_directory", Arguments::two, nullptr, ict_configure_user_directory,
     nullptr},
    {"ict_set_user_profile", Arguments::two, nullptr, ict_set_user_profile, nullptr},
    {"ict_installboot", Arguments::two, nullptr, ict_installboot, nullptr},
    {"ict_snapshot", Arguments::two, nullptr, ict_snapshot, nullptr},
    {"ict_transfer_logs", Arguments::two_and_mode, nullptr, nullptr, ict_transfer_logs},
    {"ict_mark_root_pool_ready", Arguments::one, ict_mark_root_pool_ready, nullptr, nullptr},
};

// Lines with %s serve as printf formats with the program name as the sole argument, so a line may
// hold one %s and no other conversion.
constexpr const char* usage_lines[] = {
    "Usage:  %s <ICT> <ICT args>\n",
    "ICT options:\n",
    "\t%s ict_set_host_node_name <target> <hostname>\n",
    "\t%s ict_set_lang_locale <target> <localep> <transfer mode>\n",
    "\t%s ict_configure_user_directory <target> <login>\n",
    "\t%s ict_set_user_profile <target> <login>\n",
    "\t%s ict_installboot <target> <pool>\n",
    "\t%s ict_snapshot <pool> <snapshot>\n",
    "\t%s ict_transfer_logs <src> <dst> <transfer mode>\n",
    "\t%s ict_mark_root_pool_ready <pool>\n",
    "\n",
    "ICT e.g.:\n",
    "\t%s ict_set_host_node_name \"/a\" \"MY_HOST\"\n",
    "\t%s ict_set_lang_locale \"/a\" \"en_US.UTF-8\" 0\n",
    "\t%s ict_configure_user_directory \"/a\" \"guest\"\n",
    "\t%s ict_set_user_profile \"/a\" \"guest\"\n",
    "\t%s ict_installboot \"/a\" \"rpool\"\n",
    "\t%s ict_snapshot \"rpool\" \"install\"\n",
    "\t%s ict_transfer_logs \"/\" \"/a\" 0\n",
    "\t%s ict_mark_root_pool_ready \"rpool\"\n",
};

// Never returns, and main() relies on that: it dereferences the task right after the check that
// leads here.
[[noreturn]] void usage_exit(const char* program)
{
    for (const char* line : usage_lines) {
        if (std::strstr(line, "%s"))
            std::fprintf(stderr, line, program);
        else
            std::fputs(line, stderr);
    }
    std::exit(1);
}

const Task* task_named(const char* argument)
{
    for (const auto& task : tasks) {
        // Compares as many characters as the task's name has, so "ict_snapshot2" selects
        // ict_snapshot while "ict_snap" selects nothing. No name in the table begins with another;
        // one that did would have to stand before the shorter one.
        if (std::strncmp(argument, task.name, std::strlen(task.name)) == 0)
            return &task;
    }
    return nullptr;
}

// The argc that a task needs, counting the program and the task name: two arguments make 4.
int argument_count(Arguments arguments)
{
    switch (arguments) {
    case Arguments::one:
        return 3;
    case Arguments::two:
        return 4;
    case Arguments::two_and_mode:
        return 5;
    }
    // Reached by none of the enumerators, and equal to no argc that main() lets through.
    return 0;
}

// Reads up to argv[4], so argc must already have been matched against argument_count(). The tasks'
// return values are dropped; the outcome is read from ict_errno afterwards.
void invoke(const Task& task, char** argv)
{
    std::printf("Invoking ICT: \n");
    switch (task.arguments) {
    case Arguments::one:
        std::printf("%s(%s)\n", task.name, argv[2]);
        task.one(argv[2]);
        break;
    case Arguments::two:
        std::printf("%s(%s, %s)\n", task.name, argv[2], argv[3]);
        task.two(argv[2], argv[3]);
        break;
    case Arguments::two_and_mode: {
        // Text that does not start with a number gives mode 0.
        const int mode = static_cast<int>(std::strtol(argv[4], nullptr, 10));
        std::printf("%s(%s, %s, %d)\n", task.name, argv[2], argv[3], mode);
        task.with_mode(argv[2], argv[3], mode);
        break;
    }
    }
}

} // namespace
} // namespace codacheck

int main(int argc, char** argv)
{
    using namespace codacheck;
    std::printf("argc ->%d<-\n", argc);
    for (int i = 0; i < argc; ++i)
        std::printf("argv[%d] ->%s<-\n", i, argv[i]);
    // Puts the echoed arguments out before the usage text, which goes to stderr, even when stdout
    // is buffered into a file.
    std::fflush(stdout);
    // The lower bound guards the use of argv[1] below; the exact count depends on the task and is
    // checked once that is known.
    if (argc < 3 || argc > 6)
        usage_exit(argv[0]);
    const Task* task = task_named(argv[1]);
    if (!task || argc != argument_count(task->arguments))
        usage_exit(argv[0]);
    invoke(*task, argv);
    // Each run is a fresh process, so the last code is this task's own.
    std::printf("Result \n\t%s\n", ict_error_message(ict_errno));
    // The exit code is 0 whatever the task reported, so a calling script has to read the result
    // text; 1 stands for wrong usage.
    return 0;
}
