// Extracts the messages that shell scripts pass to gettext into a translation template: the first
// quoted string after the word on a line, joined over lines that end in a backslash. A message
// met again is written again, commented out, so that translators see where it recurs.
#include "extract.h"
#include "ncmsg.h"

#include <libintl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int buffer_size = 4096; // a line, or a message, with its end mark
constexpr int file_name_size = 256;

struct Scanner {
    const char* domainname = "messages";
    const char* msgstrtag = nullptr;
    std::FILE* ofp = nullptr;
    char buf[buffer_size] = {};
    std::string string; // the message being collected
    // Between lines.
    bool continued = false; // the last line ended in a backslash
    bool in_string = false;
    char quote = '"';
};

Scanner scanner;

// Ends the run at once, with status 1.
struct Stop {};

[[noreturn]] void fail()
{
    throw Stop{};
}

void report(const char* what, const char* line)
{
    std::fputs(gettext(what), stderr);
    std::fprintf(stderr, "%s\n", line);
}

[[noreturn]] void too_long(const char* line)
{
    std::fprintf(stderr, gettext("Error: string exceeds limit of %d characters:\n"), buffer_size);
    std::fprintf(stderr, "%s\n", line);
    fail();
}

void new_line_state()
{
    scanner.continued = false;
    scanner.in_string = false;
    scanner.string.clear();
}

// A double quote that stands alone gets its backslash, so that a message from single quotes
// reads the same inside the template's double quotes.
std::string escaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\'))
            out += '\\';
        out += text[i];
    }
    return out;
}

void write_entry(const std::string& message)
{
    const char* text = message.c_str();
    const char* mark = cmsg(text) ? "# " : "";
    std::fprintf(scanner.ofp, "%smsgid  \"%s\"\n", mark, text);
    if (scanner.msgstrtag)
        std::fprintf(scanner.ofp, "%smsgstr \"%s%s\"\n", mark, scanner.msgstrtag, text);
    else
        std::fprintf(scanner.ofp, "%smsgstr\n", mark);
}

void complete_message()
{
    const auto message = escaped(scanner.string);
    if (message.size() >= static_cast<std::size_t>(buffer_size))
        too_long(message.c_str());
    write_entry(message);
    new_line_state();
}

bool line_end(const char* p)
{
    return *p == '\n' || *p == '\0';
}

void append(const char* from, const char* to)
{
    scanner.string.append(from, static_cast<std::size_t>(to - from));
    if (scanner.string.size() >= static_cast<std::size_t>(buffer_size))
        too_long(scanner.string.c_str());
}

// From inside a string to its closing quote, or to a backslash that continues it on the next line.
void scan_string(const char* p)
{
    const char* start = p;
    for (; !line_end(p); ++p) {
        if (p[0] == '\\' && p[1] == scanner.quote) {
            ++p;
        } else if (p[0] == '\\' && p[1] == '\n') {
            append(start, p);
            scanner.continued = true;
            scanner.in_string = true;
            return;
        } else if (*p == scanner.quote) {
            append(start, p);
            complete_message();
            return;
        }
    }
    report("Missing matching quote:\n", scanner.buf);
    new_line_state();
}

void search_quote(const char* p)
{
    for (; !line_end(p); ++p) {
        if (*p == '\'' || *p == '"') {
            if (p[1] == '\0') {
                std::fprintf(stderr, gettext("String ended unexpectedly: %s\n"), scanner.buf);
                new_line_state();
                return;
            }
            scanner.quote = *p;
            scanner.continued = false;
            return scan_string(p + 1);
        }
        if (p[0] == '\\' && p[1] == '\n') {
            scanner.continued = true;
            return;
        }
    }
    report("Cannot find quote after gettext():\n", scanner.buf);
    new_line_state();
}

// gettext() with nothing in it, before any quote.
bool empty_call(const char* p)
{
    for (; *p && *p != '\'' && *p != '"'; ++p)
        if (p[0] == '(' && p[1] == ')')
            return true;
    return false;
}

void scan_line()
{
    const char* line = scanner.buf;
    if (line[0] == '#')
        return;
    if (scanner.continued && scanner.in_string)
        return scan_string(line);
    if (scanner.continued)
        return search_quote(line);
    const char* call = std::strstr(line, "gettext");
    if (!call || empty_call(call))
        return;
    search_quote(call);
}

void scan_file(const char* name)
{
    if (access(name, F_OK) != 0) {
        std::fprintf(stderr, gettext("Can't access %s\n"), name);
        fail();
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in{std::fopen(name, "r"), std::fclose};
    if (!in) {
        std::fprintf(stderr, gettext("fopen() failed for %s !\n"), name);
        fail();
    }
    new_line_state();
    while (std::fgets(scanner.buf, buffer_size, in.get())) {
        if (std::strlen(scanner.buf) >= static_cast<std::size_t>(buffer_size - 1))
            too_long(scanner.buf);
        scan_line();
    }
}

void open_output()
{
    char name[file_name_size];
    const int length = std::snprintf(name, sizeof name, "%s.po", scanner.domainname);
    if (length < 0 || length >= file_name_size) {
        std::fprintf(stderr, gettext("Error: domain name exceeds limit of %d characters:\n"),
                     file_name_size - 4);
        std::fprintf(stderr, "%s\n", scanner.domainname);
        fail();
    }
    scanner.ofp = std::fopen(name, "w");
    if (!scanner.ofp) {
        std::fprintf(stderr, gettext("fopen() failed for %s !\n"), name);
        fail();
    }
    std::fprintf(scanner.ofp, "domain \"%s\"\n", scanner.domainname);
}

} // namespace

int extract(const Options& options, const std::vector<std::string>& files)
{
    scanner = Scanner{};
    scanner.domainname = options.domain.c_str();
    scanner.msgstrtag = options.tag ? options.tag->c_str() : nullptr;
    try {
        open_output();
        for (const auto& file : files)
            scan_file(file.c_str());
        std::fclose(scanner.ofp);
        return 0;
    } catch (const Stop&) {
        if (scanner.ofp != nullptr)
            std::fclose(scanner.ofp);
        return 1;
    }
}
