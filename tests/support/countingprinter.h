#pragma once
// A printer that only counts what it is asked to do, into counts that outlive it: the screens
// make a printer for each print and drop it after.

#include "printing/printer.h"

#include <QThread>

namespace mtbe::test {

// What the printers of one test were asked to do, whichever of them the screens made.
struct Printed {
    int lines = 0;
    int ended = 0;
    int aborted = 0;
};

// Counts into `printed`; takes `delayMs` a line, as a printer laying out pages does.
class CountingPrinter : public Printer {
  public:
    explicit CountingPrinter(Printed* printed, int delayMs = 0)
        : printed_(printed), delayMs_(delayMs) {}
    std::optional<PrintFailure> printWindowImage(QWidget&, const QRect&) override {
        return std::nullopt;
    }
    std::optional<PrintFailure> printLine(const QString&) override {
        if (delayMs_ > 0)
            QThread::msleep(delayMs_);
        ++printed_->lines;
        return std::nullopt;
    }
    std::optional<PrintFailure> endDocument() override {
        ++printed_->ended;
        return std::nullopt;
    }
    void abortDocument() override { ++printed_->aborted; }
    void nameDocument(const QString&) override {}

  private:
    Printed* printed_;
    int delayMs_;
};

} // namespace mtbe::test
