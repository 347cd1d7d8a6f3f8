// Measures "Print" on the real calculation screen, shown maximized with the worked example
// loaded and two tanks calculated, printed to PDF at the printer's own resolution. The floor
// is a one-page document with nothing on it, through the same printer code. The two sides
// alternate round by round after one warm-up round. Peak memory is the process's peak resident
// size during the print alone: it is reset through /proc/self/clear_refs just before.

#include "printing/screenprint.h"
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "tests/support/pdfprinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM).
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Round {
    double milliseconds;
    double peakMegabytes;   // the process's peak during the print
    double growthMegabytes; // that peak above the resident size just before
    double pdfKilobytes;
};

Round Measure(const std::function<void()>& print, const QString& pdf) {
    ResetPeak();
    const long before = StatusKilobytes("VmRSS");
    const Clock::time_point start = Clock::now();
    print();
    const double milliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const long peak = StatusKilobytes("VmHWM");
    // The resident size can dip below what it was at the reset, the peak never.
    return {milliseconds, peak / 1024.0, std::max(0L, peak - before) / 1024.0,
            QFile(pdf).size() / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintRow(const char* side, const std::vector<Round>& rounds) {
    auto column = [&](double Round::*field) {
        std::vector<double> values;
        for (const Round& round : rounds)
            values.push_back(round.*field);
        return Median(values);
    };
    std::printf("| %s | %.1f | %.1f | %.1f | %.0f |\n", side, column(&Round::milliseconds),
                column(&Round::peakMegabytes), column(&Round::growthMegabytes),
                column(&Round::pdfKilobytes));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int runs = std::max(1, arguments.value(arguments.indexOf("--runs") + 1, "20").toInt());
    QTemporaryDir scratch;
    const QString work = arguments.contains("--work")
                             ? arguments.value(arguments.indexOf("--work") + 1)
                             : scratch.path();
    QDir().mkpath(work);
    mtbe::InstallFontSubstitutions();

    const QString data = QDir(work).filePath("data");
    QDir().mkpath(data);
    QFile previous(QDir(data).filePath("previous.txt"));
    if (!previous.open(QIODevice::WriteOnly) ||
        previous.write("\"Regular 1\",\"0.00\",0\r\n\"Premium\",\"1.00\",1\r\n"
                       "\"Mid-grade\",\"1.00\",-3\r\n\"\",\"0.00\",0\r\n") < 0)
        qFatal("cannot write %s", qPrintable(previous.fileName()));
    previous.close();
    mtbe::calcform form({data, [] { return QDateTime::currentDateTime(); }}, [] {});
    form.Load();
    const char* typed[2][4] = {{"800", "200", "0", "5"}, {"900", "100", "15", "1"}};
    for (int column = 0; column < 2; ++column) {
        form.Text1[column]->setText(typed[column][0]);
        form.Text2[column]->setText(typed[column][1]);
        form.Text3[column]->setText(typed[column][2]);
        form.Text4[column]->setText(typed[column][3]);
    }
    form.Command1->click();
    form.showScreen();
    QApplication::processEvents();

    const QString pdf = QDir(work).filePath("print.pdf");
    const QRect printed = form.designArea().united(form.Text8->geometry());
    auto floor = [&] { mtbe::PdfPrinter(pdf).endDocument(); };
    auto screen = [&] {
        mtbe::PdfPrinter printer(pdf);
        if (mtbe::PrintCalculationScreen(form, printed, *form.Text8, printer))
            qFatal("the screen print failed");
    };
    std::vector<Round> floors, screens;
    for (int round = 0; round <= runs; ++round) {
        const bool floorFirst = round % 2 == 0;
        const Round first = Measure(floorFirst ? std::function<void()>(floor) : screen, pdf);
        const Round second = Measure(floorFirst ? std::function<void()>(screen) : floor, pdf);
        if (round == 0)
            continue; // warm-up: fonts, the print plugin
        floors.push_back(floorFirst ? first : second);
        screens.push_back(floorFirst ? second : first);
    }
    std::printf("Screen print, %d rounds after one warm-up, window %dx%d, medians:\n\n", runs,
                form.width(), form.height());
    std::printf("| print | time (ms) | peak resident (MB) | peak above the start (MB) | PDF (KB) "
                "|\n|---|---|---|---|---|\n");
    PrintRow("one empty page (floor)", floors);
    PrintRow("calculation screen", screens);
    return 0;
}
