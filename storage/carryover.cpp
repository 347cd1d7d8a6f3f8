#include "storage/private/carryover.h"

#include "core/conversions.h"
#include "core/windows1252.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace mtbe {

namespace {

constexpr int FieldsPerLine = 3;
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

std::string FileName(std::string name) {
    std::replace(name.begin(), name.end(), '"', '\'');
    std::replace(name.begin(), name.end(), '\r', ' ');
    std::replace(name.begin(), name.end(), '\n', ' ');
    return ToWindows1252(name);
}

// The shortest plain decimal text that reads back as the same single: whole numbers come
// out as their digits alone, a negative number with its minus sign directly before them.
std::string RefillsText(float refills) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, refills, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty() && lines.size() < TankCount) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        lines.push_back(bytes.substr(0, end));
        std::size_t next = end;
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        if (next < bytes.size() && bytes[next] == '\n')
            ++next;
        bytes.remove_prefix(next);
    }
    return lines;
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Text fields run from a double quote to the next one, whatever lies between; anything
// after the closing quote up to the comma is dropped. Bare fields lose their end spaces.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (true) {
        at = std::min(line.find_first_not_of(' ', at), line.size());
        std::size_t comma;
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = std::min(line.find('"', at + 1), line.size());
            fields.push_back(line.substr(at + 1, close - at - 1));
            comma = std::min(line.find(',', close), line.size());
        } else {
            comma = std::min(line.find(',', at), line.size());
            fields.push_back(WithoutTrailingSpaces(line.substr(at, comma - at)));
        }
        if (fields.size() == FieldsPerLine || comma == line.size())
            return fields;
        at = comma + 1;
    }
}

// An optional minus sign, digits, optionally a period and more digits, nothing else.
std::optional<float> RefillsFromText(std::string_view text) {
    const std::string_view unsignedPart = text.starts_with('-') ? text.substr(1) : text;
    const bool wellFormed = std::any_of(unsignedPart.begin(), unsignedPart.end(),
                                        [](char c) { return c >= '0' && c <= '9'; }) &&
                            std::count(unsignedPart.begin(), unsignedPart.end(), '.') <= 1 &&
                            std::all_of(unsignedPart.begin(), unsignedPart.end(),
                                        [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (!wellFormed)
        return std::nullopt;
    float value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    // A hand-edited "-0" is no estimate of its own: it would be written back and logged as
    // negative zero.
    return value == 0 ? 0.0f : value;
}

CarryOverLine ReadLine(std::string_view line, int lineNumber) {
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.size() < FieldsPerLine)
        return {std::nullopt, QStringLiteral("line %1 does not hold three fields").arg(lineNumber)};
    const std::optional<float> refills = RefillsFromText(fields[2]);
    if (!refills)
        return {std::nullopt,
                QStringLiteral("the third field of line %1 is not a number").arg(lineNumber)};
    return {CarryOverTank{FromWindows1252(fields[0]), FromWindows1252(fields[1]), *refills}, {}};
}

} // namespace

QByteArray CarryOverBytes(const tankset& tanks) {
    std::string bytes;
    for (int tank = 0; tank < TankCount; ++tank) {
        bytes += '"' + FileName(tanks.tankname[tank]) + "\",\"" +
                 PatternNumberText(tanks.afterpct[tank], "###0.00") + "\"," +
                 RefillsText(tanks.refills[tank]) + "\r\n";
    }
    return QByteArray::fromStdString(bytes);
}

std::array<CarryOverLine, TankCount> ReadCarryOver(QByteArrayView bytes) {
    std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
    // An editor that saves UTF-8 may put a byte order mark first, and a tool that adds one
    // without looking puts a second before it; as Windows-1252 either would become part of
    // the first name.
    while (text.starts_with(Utf8ByteOrderMark))
        text.remove_prefix(Utf8ByteOrderMark.size());
    const std::vector<std::string_view> lines = SplitLines(text);
    std::array<CarryOverLine, TankCount> result;
    for (int tank = 0; tank < TankCount; ++tank) {
        const int lineNumber = tank + 1;
        result[tank] =
            tank < static_cast<int>(lines.size())
                ? ReadLine(lines[tank], lineNumber)
                : CarryOverLine{std::nullopt, QStringLiteral("line %1 is missing").arg(lineNumber)};
    }
    return result;
}

} // namespace mtbe
