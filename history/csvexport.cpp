#include "history/csvexport.h"

#include "history/historycolumns.h"
#include "history/loghistory.h"

#include <QIODevice>

namespace mtbe {

namespace {

constexpr qsizetype FlushBytes = 1 << 16;

void AppendLine(QByteArray& buffer, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            buffer += ',';
        buffer += CsvField(fields[i]).toUtf8();
    }
    buffer += "\r\n";
}

bool Flush(QByteArray& buffer, QIODevice& out) {
    const bool written = out.write(buffer) == buffer.size();
    buffer.clear();
    return written;
}

} // namespace

QString CsvField(const QString& text) {
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString FormulaSafe(const QString& text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && starts.contains(text.front()))
        return u'\'' + text;
    return text;
}

std::optional<QString> WriteCsv(LogHistory& history, QIODevice& out, const CsvOptions& options) {
    QByteArray buffer;
    if (options.byteOrderMark)
        buffer += "\xEF\xBB\xBF";
    QStringList fields;
    for (int c = 0; c < HistoryColumnCount; ++c)
        fields << ColumnTitle(static_cast<HistoryColumn>(c));
    AppendLine(buffer, fields);

    const qint64 rows = history.rowCount();
    for (qint64 r = 0; r < rows; ++r) {
        const std::optional<HistoryRow> row = history.row(r);
        if (!row)
            return QStringLiteral("%1 became shorter while it was exported")
                .arg(history.fileName());
        fields.clear();
        for (int c = 0; c < HistoryColumnCount; ++c) {
            // The number columns hold only texts made from numbers: "-3" there stays a number.
            const auto column = static_cast<HistoryColumn>(c);
            const QString text = CellText(*row, column, DateForm::Iso);
            fields << (IsNumberColumn(column) ? text : FormulaSafe(text));
        }
        AppendLine(buffer, fields);
        if (buffer.size() >= FlushBytes && !Flush(buffer, out))
            return out.errorString();
    }
    if (!Flush(buffer, out))
        return out.errorString();
    return std::nullopt;
}

} // namespace mtbe
