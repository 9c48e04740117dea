#include "values.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace velmora::ini {
namespace {

constexpr std::size_t longest_text = 64;
constexpr std::size_t longest_iscsi_name = 223; // the limit that iSCSI sets

bool starts_with_any(const std::string& text, std::initializer_list<std::string_view> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return text.starts_with(prefix); });
}

} // namespace

void refuse(const Value& value, const std::string& reason)
{
    throw MachineError(value.file, value.line, value.key + " = " + value.text + ": " + reason);
}

std::uint64_t whole_number(const Value& value, std::uint64_t least, std::uint64_t most)
{
    std::uint64_t number = 0;
    const auto* end = value.text.data() + value.text.size();
    const auto [stop, error] = std::from_chars(value.text.data(), end, number);
    if (error != std::errc{} || stop != end || number < least || number > most)
        refuse(value, "expected a whole number from " + std::to_string(least) + " to " +
                          std::to_string(most));
    return number;
}

bool yes_or_no(const Value& value)
{
    if (value.text == "yes")
        return true;
    if (value.text == "no")
        return false;
    refuse(value, "expected yes or no");
}

Controller controller(const Value& value)
{
    if (value.text == "ata")
        return Controller::ata;
    if (value.text == "scsi")
        return Controller::scsi;
    if (value.text == "usb")
        return Controller::usb;
    refuse(value, "expected ata, scsi or usb");
}

std::string disk_name(const Value& value)
{
    if (!valid_disk_name(value.text))
        refuse(value, "a disk is named like c0t0d0 or c0d0");
    return value.text;
}

std::string folder_file(const Value& value)
{
    const std::filesystem::path path(value.text);
    const bool climbs =
        std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
    if (path.is_absolute() || climbs)
        refuse(value, "expected a file inside the machine folder, relative to it");
    return value.text;
}

std::string ipv4_address(const Value& value)
{
    in_addr address{};
    if (inet_pton(AF_INET, value.text.c_str(), &address) != 1)
        refuse(value, "expected an IPv4 address such as 192.0.2.7");
    return value.text;
}

std::string iscsi_name(const Value& value)
{
    const bool blank = value.text.find_first_of(" \t") != std::string::npos;
    if (!starts_with_any(value.text, {"iqn.", "eui."}) || blank ||
        value.text.size() > longest_iscsi_name)
        refuse(value, "expected an iSCSI name such as iqn.2001-04.com.example:store");
    return value.text;
}

std::string text(const Value& value)
{
    if (value.text.size() > longest_text)
        refuse(value, "longer than " + std::to_string(longest_text) + " characters");
    return value.text;
}

} // namespace velmora::ini
