// Measures the two prints an operator starts, from the click on the button to the job handed
// to the print server: "Print" on the calculation screen (the worked example loaded, two tanks
// calculated, the screen maximized) and "Print Instructions" with an instructions file of
// 1,000 lines. The screen print's floor is one QPrinter job of one page with one line of text;
// the instructions print's, the same 1,000 lines drawn by a bare QPainter loop. Each goes to
// the PDF printer of the tests, and to the system's default printer when there is one
// (bench/run starts a private cupsd for that). For the choice between drawing the form and
// sending it as one picture, the form also goes out as one image, at the printer's resolution
// and at the screen's.
//
// Every figure comes from a fresh process (the parent starts itself as a child per print and
// round), since an operator's first print also loads the print plugin and the printer's fonts:
// the child times its first print and a later one. Peak memory is the child's peak resident
// size during the print (VmHWM after a reset through /proc/self/clear_refs) above its peak
// before any print.

#include "bench/support/childrun.h"
#include "printing/datetimetext.h"
#include "printing/defaultprinter.h"
#include "screens/calcform.h"
#include "screens/fontsubstitution.h"
#include "screens/helpform.h"
#include "startup/defaultface.h"
#include "tests/support/fixture.h"
#include "tests/support/messageanswerer.h"
#include "tests/support/pdfprinter.h"
#include "tests/support/screentest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using mtbe::bench::Median;

constexpr int InstructionLines = 1000;
constexpr double DesignDpi = 96;

[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "printing_bench: %s\n", qPrintable(message));
    std::exit(1);
}

// A field of /proc/self/status in megabytes (VmRSS, VmHWM).
double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    Fail(QStringLiteral("no %1 in /proc/self/status").arg(QString::fromStdString(field)));
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool ToPdf(const std::string& destination) {
    return destination == "pdf";
}

// One job of a floor on the destination: `paint` draws it; `what` names it in a failure.
void PaintJob(const std::string& destination, const QString& pdf, const char* what,
              const std::function<void(QPrinter&, QPainter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    if (ToPdf(destination)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        Fail(QStringLiteral("the %1 job could not be started").arg(QLatin1String(what)));
    paint(printer, painter);
    if (!painter.end())
        Fail(QStringLiteral("the %1 job was not handed over").arg(QLatin1String(what)));
}

// The floor: what any program pays to hand one page with one line of text to the printer.
void PrintOneLine(const std::string& destination, const QString& pdf) {
    PaintJob(destination, pdf, "floor's", [](QPrinter&, QPainter& painter) {
        painter.setFont(QFont(QStringLiteral("Liberation Mono"), 10));
        painter.drawText(QPointF(0, painter.fontMetrics().ascent()), QStringLiteral("One line."));
    });
}

// The instructions print's floor: the file's lines read and drawn one under the other in the
// same face, a new page when the next would not fit, nothing measured or cut.
void PrintLinesBare(const QString& instructions, const std::string& destination,
                    const QString& pdf) {
    QFile file(instructions);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(instructions));
    PaintJob(destination, pdf, "lines'", [&](QPrinter& printer, QPainter& painter) {
        QFont face(QStringLiteral("Liberation Mono"), 10);
        face.setStyleHint(QFont::Monospace);
        face.setFixedPitch(true);
        painter.setFont(face);
        const QFontMetricsF metrics(face, &printer);
        qreal top = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine()).trimmed();
            if (top > 0 && top + metrics.height() > printer.height()) {
                printer.newPage();
                top = 0;
            }
            painter.drawText(QPointF(0, top + metrics.ascent()), line);
            top += metrics.lineSpacing();
        }
    });
}

// The other way to print the form: one picture of it at `dpi`, placed at its true size.
void PrintFormAsImage(mtbe::calcform& form, double dpi, const QString& pdf) {
    auto* stamp = form.findChild<QLineEdit*>(QStringLiteral("Text8"));
    const QRect area = form.designArea().united(stamp->geometry());
    stamp->setText(mtbe::DateTimeText(QDateTime::currentDateTime()));
    stamp->show();
    const double scale = dpi / DesignDpi;
    QImage image((QSizeF(area.size()) * scale).toSize(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        form.render(&painter, QPoint(), QRegion(area),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    stamp->hide();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QPainter painter(&printer);
    const double trueSize = printer.resolution() / DesignDpi;
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(area.size()) * trueSize), image);
    if (!painter.end())
        Fail(QStringLiteral("the image print was not handed over"));
}

void WriteInstructions(const QString& path) {
    QFile file(path);
    QByteArray text;
    for (int line = 1; line <= InstructionLines; ++line)
        text += QByteArray("Line ") + QByteArray::number(line) +
                ": enter the gallons left in the tank before the delivery, then Calculate.\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

void WriteCarryOver(const QString& folder) {
    QFile previous(QDir(folder).filePath(QStringLiteral("previous.txt")));
    if (!previous.open(QIODevice::WriteOnly) ||
        previous.write(mtbe::test::Fixture(QStringLiteral("carryover/worked-example"))) < 0)
        Fail(QStringLiteral("cannot write %1").arg(previous.fileName()));
}

std::unique_ptr<mtbe::calcform> CalculatedScreen(const QString& folder,
                                                 mtbe::PrinterFactory printers) {
    WriteCarryOver(folder);
    auto form = std::make_unique<mtbe::calcform>(
        mtbe::DataFolder{folder, [] { return QDateTime::currentDateTime(); }}, [] {},
        std::move(printers));
    form->Load();
    const char* typed[2][4] = {{"800", "200", "0", "5"}, {"900", "100", "15", "1"}};
    for (int column = 0; column < 2; ++column) {
        mtbe::test::Box(form.get(), "Text1", column)->setText(typed[column][0]);
        mtbe::test::Box(form.get(), "Text2", column)->setText(typed[column][1]);
        mtbe::test::Box(form.get(), "Text3", column)->setText(typed[column][2]);
        mtbe::test::Box(form.get(), "Text4", column)->setText(typed[column][3]);
    }
    mtbe::test::Button(form.get(), "Command1")->click();
    form->showScreen();
    return form;
}

// One print of the given kind to the given destination, in this process: prints the figures
// of its first print and of a later one.
int Child(const std::string& kind, const std::string& destination, const QString& work) {
    mtbe::InstallFontSubstitutions();
    mtbe::UseProportionalDefaultFace();
    const QString pdf = QDir(work).filePath(QString::fromStdString(kind + ".pdf"));
    const mtbe::PrinterFactory printers = [&]() -> std::unique_ptr<mtbe::Printer> {
        if (ToPdf(destination))
            return std::make_unique<mtbe::PdfPrinter>(pdf);
        return mtbe::MakeDefaultPrinter();
    };
    const QString folder = QDir(work).filePath(QStringLiteral("station"));
    QDir().mkpath(folder);

    const QString instructions = QDir(work).filePath(QStringLiteral("instructions.txt"));
    std::unique_ptr<QWidget> screen;
    std::function<void()> print;
    if (kind == "floor") {
        print = [&] { PrintOneLine(destination, pdf); };
    } else if (kind == "lines") {
        WriteInstructions(instructions);
        print = [&] { PrintLinesBare(instructions, destination, pdf); };
    } else if (kind == "instructions") {
        WriteInstructions(instructions);
        auto help = std::make_unique<mtbe::helpform>(instructions, printers);
        help->showScreen();
        print = [button = mtbe::test::Button(help.get(), "Command3")] { button->click(); };
        screen = std::move(help);
    } else {
        auto form = CalculatedScreen(folder, printers);
        if (kind == "screen")
            print = [button = mtbe::test::Button(form.get(), "Command3")] { button->click(); };
        else if (kind == "image-printer")
            print = [&, form = form.get()] { PrintFormAsImage(*form, 1200, pdf); };
        else if (kind == "image-screen")
            print = [&, form = form.get()] { PrintFormAsImage(*form, DesignDpi, pdf); };
        else
            Fail(QStringLiteral("unknown print %1").arg(QString::fromStdString(kind)));
        screen = std::move(form);
    }
    QApplication::processEvents();

    // A failed print says so in a message box, which would wait for an answer for ever.
    mtbe::test::MessageAnswerer answerer(QStringLiteral("OK"));
    const double ownPeak = StatusMegabytes("VmHWM");
    std::map<std::string, double> figures{{"own_peak", ownPeak}};
    for (const char* which : {"first", "later"}) {
        QFile::remove(pdf);
        ResetPeak();
        const Clock::time_point start = Clock::now();
        print();
        figures[std::string(which) + "_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        figures[std::string(which) + "_growth"] = std::max(0.0, StatusMegabytes("VmHWM") - ownPeak);
        if (!answerer.texts.isEmpty())
            Fail(QStringLiteral("the %1 print failed: %2")
                     .arg(QString::fromStdString(kind), answerer.texts.join(u' ')));
        if (ToPdf(destination) && QFile(pdf).size() <= 0)
            Fail(QStringLiteral("the %1 print wrote no PDF").arg(QString::fromStdString(kind)));
        figures["pdf_kb"] = QFile(pdf).size() / 1024.0;
    }
    for (const auto& [name, value] : figures)
        std::printf("%s=%.3f ", name.c_str(), value);
    std::printf("\n");
    return 0;
}

struct Case {
    std::string kind;
    std::string destination;
    const char* label;
    std::string floor = "floor"; // the kind it is measured against
};

std::string Key(const Case& printCase) {
    return printCase.kind + " " + printCase.destination;
}

int Parent(const char* self, int runs, const QString& work, int comparisonRuns) {
    std::vector<Case> cases;
    std::vector<std::string> destinations{"pdf"};
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        destinations.push_back("default");
    for (const std::string& destination : destinations) {
        cases.push_back({"floor", destination, "one page, one line (floor)"});
        cases.push_back({"screen", destination, "\"Print\", calculation screen"});
        cases.push_back({"lines", destination, "1,000 lines, bare QPainter loop (floor)", "lines"});
        cases.push_back(
            {"instructions", destination, "\"Print Instructions\", 1,000 lines", "lines"});
    }
    // The form as one image costs seconds a round, so it runs in the first rounds only.
    const std::vector<Case> comparisons{
        {"image-printer", "pdf", "the form as one image at 1200 dpi"},
        {"image-screen", "pdf", "the form as one image at 96 dpi"}};

    // One warm-up round (page cache, font cache) is thrown away; the order alternates.
    std::map<std::string, std::vector<mtbe::bench::ChildRun>> runsOf;
    for (int round = 0; round <= runs; ++round) {
        std::vector<Case> order = cases;
        if (round <= comparisonRuns)
            order.insert(order.end(), comparisons.begin(), comparisons.end());
        if (round % 2)
            std::reverse(order.begin(), order.end());
        for (const Case& printCase : order) {
            const mtbe::bench::ChildRun run = mtbe::bench::RunChild(
                self, {"--child", printCase.kind, printCase.destination, work.toStdString()});
            if (round > 0)
                runsOf[Key(printCase)].push_back(run);
        }
    }

    const auto median = [&](const Case& printCase, const std::string& figure) {
        std::vector<double> values;
        for (const mtbe::bench::ChildRun& run : runsOf[Key(printCase)])
            values.push_back(run.figures.at(figure));
        return Median(values);
    };
    // Round by round against its floor on the same destination, which ran beside it.
    const auto againstFloor = [&](const Case& printCase) {
        const std::vector<mtbe::bench::ChildRun>& floors =
            runsOf[Key({printCase.floor, printCase.destination, ""})];
        const std::vector<mtbe::bench::ChildRun>& prints = runsOf[Key(printCase)];
        std::vector<double> ratios;
        for (std::size_t round = 0; round < prints.size() && round < floors.size(); ++round)
            ratios.push_back(prints[round].figures.at("first_ms") /
                             floors[round].figures.at("first_ms"));
        return Median(ratios);
    };
    const auto row = [&](const Case& printCase) {
        const bool pdf = ToPdf(printCase.destination);
        const std::string size =
            pdf ? std::to_string(static_cast<long>(median(printCase, "pdf_kb") + 0.5)) : "-";
        std::printf("| %s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %s |\n", printCase.label,
                    pdf ? "PDF printer" : "default printer (cupsd)", median(printCase, "first_ms"),
                    median(printCase, "later_ms"), againstFloor(printCase),
                    median(printCase, "own_peak"), median(printCase, "first_growth"),
                    median(printCase, "later_growth"), size.c_str());
    };
    std::printf("Printing, click to the job handed over, each print in a fresh process, %d rounds "
                "after one warm-up (the images: the first %d), medians:\n\n",
                runs, std::min(runs, comparisonRuns));
    std::printf("| print | to | first print (ms) | later print (ms) | first print / floor "
                "(median of rounds) | peak before printing (MB) | peak above it, first print "
                "(MB) | later print (MB) | PDF (KB) |\n"
                "|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Case& printCase : cases)
        row(printCase);
    for (const Case& printCase : comparisons)
        row(printCase);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("--child"))
        return Child(arguments[2].toStdString(), arguments[3].toStdString(), arguments[4]);

    const auto option = [&](const char* name, const QString& otherwise) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at > 0 ? arguments.value(at + 1, otherwise) : otherwise;
    };
    const QString work = option("--work", QDir::temp().filePath(QStringLiteral("printing-bench")));
    QDir().mkpath(work);
    return Parent(argv[0], std::max(1, option("--runs", QStringLiteral("20")).toInt()),
                  QDir(work).absolutePath(), std::max(1, option("--image-runs", "3").toInt()));
}
