// Drives the language, locale and time-zone calls of the orchestrator inside a sandbox and prints
// what they answer, one fact a line, for the tests beside it. Each argument is one step, shown
// first after "> " with its newlines as "\n":
//
//   langs | install-langs | names | install-names | locale-info=CODE | locale-names=CODE |
//   set-by-name=CODE | set-by-value=CODE | save=NAME:APPLY | set-default=NAME | tz=ZONE |
//   plant=NAME:TARGET (a link at /tmp/NAME, with %p for our process id) | env
#include "orchestrator_api.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* shown(const char* text)
{
    return text != nullptr ? text : "-";
}

void print_locales(const locale_info* list, const char* indent)
{
    for (const auto* locale = list; locale != nullptr; locale = locale->next)
        std::printf("%slocale %s|%s|%d\n", indent, locale->locale_name, shown(locale->locale_desc),
                    locale->is_default);
}

void print_languages(lang_info* list, int total)
{
    std::printf("total %d\n", total);
    for (const auto* language = list; language != nullptr; language = language->next) {
        std::printf("lang %s|%s|%d|%d\n", language->lang_code, language->lang_name,
                    language->is_default, language->locale_count);
        print_locales(language->locales, "  ");
    }
    om_free_lang_info(list);
}

void print_names(char** names, int total)
{
    std::printf("total %d\n", total);
    for (char** name = names; name != nullptr && *name != nullptr; ++name)
        std::printf("name %s\n", *name);
    if (names == nullptr)
        std::printf("none\n");
    om_free_lang_names(names);
}

void print_environment()
{
    for (const char* variable : {"LANG", "LC_COLLATE", "LC_CTYPE", "LC_MESSAGES", "LC_MONETARY",
                                 "LC_NUMERIC", "LC_TIME", "TZ"})
        std::printf("env %s=%s\n", variable, shown(std::getenv(variable)));
    std::printf("process %s\n", std::setlocale(LC_ALL, nullptr));
}

lang_info* find(lang_info* list, const std::string& code)
{
    for (auto* language = list; language != nullptr; language = language->next) {
        if (code == language->lang_code)
            return language;
    }
    return nullptr;
}

void plant(const std::string& what)
{
    const auto colon = what.find(':');
    std::string name = what.substr(0, colon);
    if (const auto at = name.find("%p"); at != std::string::npos)
        name.replace(at, 2, std::to_string(getpid()));
    if (symlink(what.substr(colon + 1).c_str(), ("/tmp/" + name).c_str()) != 0)
        std::printf("plant failed\n");
}

void step(const std::string& argument)
{
    const auto equals = argument.find('=');
    const std::string command = argument.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    int total = -1;
    om_set_error(OM_SUCCESS);
    if (command == "langs") {
        lang_info* list = om_get_lang_info(&total);
        print_languages(list, total);
    } else if (command == "install-langs") {
        lang_info* list = om_get_install_lang_info(&total);
        print_languages(list, total);
    } else if (command == "names") {
        char** names = om_get_lang_names(&total);
        print_names(names, total);
    } else if (command == "install-names") {
        char** names = om_get_install_lang_names(&total);
        print_names(names, total);
    } else if (command == "locale-info") {
        locale_info* list = om_get_locale_info(value.c_str(), &total);
        std::printf("count %d\n", list ? total : -1);
        print_locales(list, "");
        const locale_info* current = om_get_def_locale(list);
        std::printf("default %s\n", shown(current ? current->locale_name : nullptr));
        om_free_locale_info(list);
    } else if (command == "locale-names") {
        char** names = om_get_locale_names(value.c_str(), &total);
        print_names(names, total);
    } else if (command == "set-by-name") {
        std::printf("result %d\n", om_set_install_lang_by_name(value.c_str()));
    } else if (command == "set-by-value") {
        lang_info* list = om_get_install_lang_info(&total);
        std::printf("result %d\n", om_set_install_lang_by_value(find(list, value)));
        om_free_lang_info(list);
    } else if (command == "save") {
        const auto colon = value.rfind(':');
        om_save_locale(value.substr(0, colon).c_str(), std::stoi(value.substr(colon + 1)));
    } else if (command == "set-default") {
        std::printf("result %d\n", om_set_default_locale_by_name(value.c_str()));
    } else if (command == "tz") {
        std::printf("result %d\n", om_set_time_zone(value.c_str()));
    } else if (command == "plant") {
        plant(value);
    } else if (command == "env") {
        print_environment();
    } else {
        std::printf("unknown step %s\n", argument.c_str());
        return;
    }
    std::printf("error %u\n", om_get_error());
}

} // namespace

int main(int argc, char** argv)
{
    // The environment's LS_DBG_LVL decides which debug lines reach the log.
    ls_init(nullptr);
    for (int i = 1; i < argc; ++i) {
        std::string shown_step = argv[i];
        for (auto at = shown_step.find('\n'); at != std::string::npos; at = shown_step.find('\n'))
            shown_step.replace(at, 1, "\\n");
        std::printf("> %s\n", shown_step.c_str());
        step(argv[i]);
    }
    return 0;
}
