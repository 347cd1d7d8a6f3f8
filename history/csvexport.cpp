#include "history/csvexport.h"

#include "history/historycolumns.h"
#include "history/loghistory.h"

#include <QIODevice>

#include <string>
#include <string_view>
#include <unordered_map>

namespace mtbe {

namespace {

constexpr std::size_t FlushBytes = 1 << 16;
constexpr std::size_t MostTankFields = 4096;

// What CsvField quotes, and what FormulaSafe puts an apostrophe before.
bool NeedsQuotes(std::string_view text) {
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

bool StartsLikeFormula(std::string_view text) {
    if (text.empty())
        return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// CsvField(FormulaSafe(text)) for a text column, CsvField(text) for a number column, on the
// UTF-8 bytes: every character either looks at is ASCII, a byte of its own in UTF-8.
void AppendField(std::string& line, std::string_view text, bool formulaGuard) {
    const bool quoted = NeedsQuotes(text);
    if (quoted)
        line += '"';
    if (formulaGuard && StartsLikeFormula(text))
        line += '\'';
    if (!quoted) {
        line += text;
        return;
    }
    for (const char c : text) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// A write that takes only part of the bytes sets no error: writing the rest makes the system
// say why (a full disk), instead of leaving "Unknown error".
bool Flush(std::string& buffer, QIODevice& out) {
    const auto size = static_cast<qint64>(buffer.size());
    qint64 done = 0;
    for (qint64 written = 0; done < size; done += written) {
        written = out.write(buffer.data() + done, size - done);
        if (written <= 0)
            break;
    }
    buffer.clear();
    return done == size;
}

// The Tank field of each name field met: a log holds a handful of names, so each is decoded
// and quoted once. A garbage file can hold a different name in every slot, so at most
// MostTankFields are kept at a time.
class TankFields {
  public:
    const std::string& of(const HistoryRow& row) {
        const std::string& name = row.slot.record.tankname;
        auto found = fields_.find(name);
        if (found == fields_.end()) {
            if (fields_.size() >= MostTankFields)
                fields_.clear();
            std::string text;
            AppendCellText(text, row, HistoryColumn::Tank, DateForm::Iso);
            std::string field;
            AppendField(field, text, true);
            found = fields_.emplace(name, std::move(field)).first;
        }
        return found->second;
    }

  private:
    std::unordered_map<std::string, std::string> fields_;
};

} // namespace

QString CsvField(const QString& text) {
    std::string field;
    AppendField(field, text.toStdString(), false);
    return QString::fromStdString(field);
}

QString FormulaSafe(const QString& text) {
    return StartsLikeFormula(text.toStdString()) ? u'\'' + text : text;
}

std::optional<QString> WriteCsv(LogHistory& history, QIODevice& out, const CsvOptions& options) {
    std::string buffer;
    buffer.reserve(FlushBytes + 4096);
    if (options.byteOrderMark)
        buffer += "\xEF\xBB\xBF";
    for (int c = 0; c < CsvColumnCount; ++c) {
        if (c > 0)
            buffer += ',';
        AppendField(buffer, ColumnTitle(static_cast<HistoryColumn>(c)).toStdString(), false);
    }
    buffer += "\r\n";

    TankFields tankFields;
    std::string cell;
    bool written = true;
    const bool read = history.forEachRow([&](const HistoryRow& row) {
        for (int c = 0; c < CsvColumnCount; ++c) {
            if (c > 0)
                buffer += ',';
            const auto column = static_cast<HistoryColumn>(c);
            if (column == HistoryColumn::Tank) {
                buffer += tankFields.of(row);
                continue;
            }
            // The number columns hold only texts made from numbers: "-3" there stays a number.
            cell.clear();
            AppendCellText(cell, row, column, DateForm::Iso);
            AppendField(buffer, cell, !IsNumberColumn(column));
        }
        buffer += "\r\n";
        if (buffer.size() >= FlushBytes)
            written = Flush(buffer, out);
        return written;
    });
    if (!written)
        return out.errorString();
    if (!read)
        return QStringLiteral("%1 became shorter while it was exported").arg(history.fileName());
    if (!Flush(buffer, out))
        return out.errorString();
    return std::nullopt;
}

} // namespace mtbe
