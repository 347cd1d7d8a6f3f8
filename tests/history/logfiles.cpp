/*
 * Builds log bytes and sets up history views for tests. Record makes one entry, Bytes encodes
 * entries and joins them in the order given, and WriteLog puts bytes into log.dat in a folder and
 * returns the path. ShowView applies a filter and, if asked, a sort to a LogHistory.
 */
#include "tests/history/logfiles.h"

#include "history/historycolumns.h"
#include "history/loghistory.h"
#include "tests/support/files.h"

namespace mtbe::test {

logrecord Record(const std::string& utf8Name, const QDateTime& saved, const LogNumbers& numbers) {
    logrecord record;
    record.savedat = SaveDateFromLocal(saved);
    record.tankname = LogName(utf8Name);
    // The numbers are matched by position: {1, 800, 200, 5, 1, 0} means 1 refill, 800 gallons
    // delivered and 200 remaining.
    record.refills = numbers[0];
    record.gallonsdelivered = numbers[1];
    record.gallonsremaining = numbers[2];
    record.beforepct = numbers[3];
    record.afterpct = numbers[4];
    record.deliveredpct = numbers[5];
    return record;
}

QByteArray Bytes(std::initializer_list<logrecord> records) {
    QByteArray bytes;
    for (const logrecord& record : records)
        bytes += EncodeLogRecord(record);
    return bytes;
}

QByteArray ManyRecords(int count) {
    QByteArray bytes;
    // Save times rise by one second per record from 16:45:30, so the third gets 16:45:32; nothing
    // else differs. A count of 0 gives empty bytes.
    for (int i = 0; i < count; ++i)
        bytes += Bytes(
            {Record("Premium", At(2024, 4, 11, 16, 45, 30).addSecs(i), {1, 800, 200, 5, 1, 0})});
    return bytes;
}

QDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

void ShowView(LogHistory& history, const QString& name, const QDate& from, const QDate& to,
              int label, int column, int order) {
    HistoryFilter filter;
    filter.name = name;
    filter.from = from;
    filter.to = to;
    filter.label = static_cast<HistoryFilter::Label>(label);
    history.setFilter(filter);
    // A negative column means no sort call, which leaves the history's sorting as it was.
    if (column >= 0)
        history.sortBy(static_cast<HistoryColumn>(column), static_cast<Qt::SortOrder>(order));
}

QString WriteLog(const QString& folder, const QByteArray& bytes) {
    const QString path = folder + QStringLiteral("/log.dat");
    // qFatal ends the whole program, so no caller goes on with the path of a log that was not
    // written.
    if (!WriteFile(path, bytes))
        qFatal("%s cannot be written", qPrintable(path));
    return path;
}

} // namespace mtbe::test
