#include "history/historycolumns.h"

#include "core/calculation.h"
#include "core/conversions.h"

#include <QLocale>

#include <cmath>
#include <string>

namespace mtbe {

namespace {

QString SavedText(double savedat, DateForm form) {
    const QDateTime local = LocalFromSaveDate(savedat);
    if (!local.isValid())
        return {};
    if (form == DateForm::Iso)
        return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return QLocale().toString(local, QLocale::ShortFormat);
}

// A damaged slot can hold an infinity or NaN: its cell stays empty and Check says why.
QString NumberText(float value, std::string (*format)(float)) {
    if (!std::isfinite(value))
        return {};
    return QString::fromStdString(format(value));
}

QString PlainText(float value) {
    return NumberText(value, [](float v) { return PlainNumberText(v); });
}

QString PercentText(float value) {
    return NumberText(value, [](float v) { return PatternNumberText(v, "0.00"); });
}

QString LabelText(float afterpct) {
    if (!std::isfinite(afterpct))
        return {};
    return afterpct >= LabelThreshold ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString CheckText(const HistoryRow& row) {
    QStringList problems;
    if (!row.slot.datePlausible)
        problems << QStringLiteral("date not plausible");
    if (!row.slot.numbersFinite)
        problems << QStringLiteral("numbers not finite");
    // An undated slot is a save of its own; its date already says what is wrong.
    if (row.slot.datePlausible && row.recordsInSave < SaveGroups::RecordsPerSave)
        problems << QStringLiteral("incomplete save: %1 of %2 records")
                        .arg(row.recordsInSave)
                        .arg(SaveGroups::RecordsPerSave);
    return problems.join(QStringLiteral("; "));
}

} // namespace

QString ColumnTitle(HistoryColumn column) {
    switch (column) {
    case HistoryColumn::Saved:
        return QStringLiteral("Saved");
    case HistoryColumn::Tank:
        return QStringLiteral("Tank");
    case HistoryColumn::GallonsRemaining:
        return QStringLiteral("Gallons remaining");
    case HistoryColumn::GallonsDelivered:
        return QStringLiteral("Gallons delivered");
    case HistoryColumn::DeliveredPct:
        return QStringLiteral("% MTBE delivered");
    case HistoryColumn::BeforePct:
        return QStringLiteral("% before");
    case HistoryColumn::AfterPct:
        return QStringLiteral("% after");
    case HistoryColumn::Label:
        return QStringLiteral("Label");
    case HistoryColumn::Refills:
        return QStringLiteral("Refill estimate");
    case HistoryColumn::Save:
        return QStringLiteral("Save");
    case HistoryColumn::Record:
        return QStringLiteral("Record");
    case HistoryColumn::Check:
        return QStringLiteral("Check");
    }
    return {};
}

bool IsNumberColumn(HistoryColumn column) {
    switch (column) {
    case HistoryColumn::GallonsRemaining:
    case HistoryColumn::GallonsDelivered:
    case HistoryColumn::DeliveredPct:
    case HistoryColumn::BeforePct:
    case HistoryColumn::AfterPct:
    case HistoryColumn::Refills:
    case HistoryColumn::Save:
    case HistoryColumn::Record:
        return true;
    default:
        return false;
    }
}

QString CellText(const HistoryRow& row, HistoryColumn column, DateForm form) {
    const logrecord& record = row.slot.record;
    switch (column) {
    case HistoryColumn::Saved:
        return SavedText(record.savedat, form);
    case HistoryColumn::Tank:
        return ShownTankName(record);
    case HistoryColumn::GallonsRemaining:
        return PlainText(record.gallonsremaining);
    case HistoryColumn::GallonsDelivered:
        return PlainText(record.gallonsdelivered);
    case HistoryColumn::DeliveredPct:
        return PercentText(record.deliveredpct);
    case HistoryColumn::BeforePct:
        return PercentText(record.beforepct);
    case HistoryColumn::AfterPct:
        return PercentText(record.afterpct);
    case HistoryColumn::Label:
        return LabelText(record.afterpct);
    case HistoryColumn::Refills:
        return PlainText(record.refills);
    case HistoryColumn::Save:
        return QString::number(row.save + 1);
    case HistoryColumn::Record:
        return QString::number(row.slot.index + 1); // record k counts from 1
    case HistoryColumn::Check:
        return CheckText(row);
    }
    return {};
}

} // namespace mtbe
