/*
 * Prints the history as plain text, one line at a time, and stops at the first line the printer
 * refuses. PrintHistory() sends a four-line heading, then walks the rows once, building a line per
 * tank from the same column table that shaped the heading. A change of save number between
 * neighbouring rows starts a new group with its date. The document is ended only when no line has
 * failed.
 */
#include "history/historyprint.h"

#include "history/historycolumns.h"
#include "history/loghistory.h"
#include "printing/printer.h"

#include <array>
#include <tuple>

namespace mtbe {

namespace {

struct PrintedColumn {
    HistoryColumn column;
    QString upper; // the title over two lines keeps the columns narrow
    QString lower;
    int width;
};

const std::array<PrintedColumn, 8>& PrintedColumns() {
    static const std::array<PrintedColumn, 8> columns{{
        {HistoryColumn::Tank, QStringLiteral("Tank"), QString(), 20},
        {HistoryColumn::GallonsRemaining, QStringLiteral("Gallons"), QStringLiteral("remaining"),
         9},
        {HistoryColumn::GallonsDelivered, QStringLiteral("Gallons"), QStringLiteral("delivered"),
         9},
        {HistoryColumn::DeliveredPct, QStringLiteral("% MTBE"), QStringLiteral("delivered"), 9},
        {HistoryColumn::BeforePct, QStringLiteral("%"), QStringLiteral("before"), 6},
        {HistoryColumn::AfterPct, QStringLiteral("%"), QStringLiteral("after"), 6},
        {HistoryColumn::Label, QStringLiteral("Label"), QString(), 5},
        {HistoryColumn::Refills, QStringLiteral("Refill"), QStringLiteral("estimate"), 8},
    }};
    return columns;
}

// Pads to the column's width but leaves longer text whole, so "Incalculable" (12 characters) runs
// past the refill column's 8; being last, it shifts nothing.
QString Cell(const QString& text, const PrintedColumn& printed) {
    if (IsNumberColumn(printed.column))
        return text.rightJustified(printed.width);
    return text.leftJustified(printed.width);
}

QString JoinedLine(const QStringList& cells) {
    QString line = cells.join(u' ');
    // Padding after the last cell is dropped; leading spaces stay, as they hold the columns in
    // line.
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

QStringList Heading(const LogHistory& history) {
    QStringList upper;
    QStringList lower;
    for (const PrintedColumn& printed : PrintedColumns()) {
        upper << Cell(printed.upper, printed);
        lower << Cell(printed.lower, printed);
    }
    return {QStringLiteral("Delivery history of %1").arg(history.fileName()), QString(),
            JoinedLine(upper), JoinedLine(lower)};
}

QString TankLine(const HistoryRow& row) {
    QStringList cells;
    for (const PrintedColumn& printed : PrintedColumns())
        cells << Cell(CellText(row, printed.column, DateForm::Regional), printed);
    return JoinedLine(cells);
}

QString SaveLine(const HistoryRow& row) {
    const QString saved = CellText(row, HistoryColumn::Saved, DateForm::Regional);
    return saved.isEmpty() ? QStringLiteral("Saved (no readable date)")
                           : QStringLiteral("Saved ") + saved;
}

} // namespace

std::optional<PrintFailure> PrintHistory(LogHistory& history, Printer& printer) {
    for (const QString& line : Heading(history)) {
        if (auto failure = printer.printLine(line))
            return failure;
    }
    std::optional<qint64> lastSave;
    std::optional<PrintFailure> failure;
    // Ignored: a file cut back meanwhile ends the rows early, and what it still held is
    // printed; a line the printer refused stops the rows and is returned below.
    std::ignore = history.forEachRow([&](const HistoryRow& row) {
        QStringList lines;
        // The empty lastSave differs from any number, so the first row gets a date line too; in a
        // sorted history a save gets one each time its rows resume.
        if (row.save != lastSave) {
            lines << QString() << SaveLine(row);
            lastSave = row.save;
        }
        lines << TankLine(row);
        if (row.slot.flagged())
            lines << QStringLiteral("    damaged: ") +
                         CellText(row, HistoryColumn::Check, DateForm::Regional);
        for (const QString& line : lines) {
            // Kept outside the lambda, because the walk itself only learns that it has to stop.
            if ((failure = printer.printLine(line)))
                return false;
        }
        return true;
    });
    if (failure)
        return failure;
    return printer.endDocument();
}

} // namespace mtbe
