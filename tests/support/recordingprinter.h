#pragma once
// A printer that keeps what it was asked to do, so a test sees the exact texts of the lines.
// Asked to, it fails every line from the failAt-th on (counting from 0), as a printer that is
// gone.

#include "printing/printer.h"

#include <QString>
#include <QStringList>

namespace mtbe::test {

class RecordingPrinter : public Printer {
  public:
    std::optional<PrintFailure> printWindowImage(QWidget&, const QRect&) override {
        ++windowImages;
        return std::nullopt;
    }
    std::optional<PrintFailure> printLine(const QString& line) override {
        if (failAt >= 0 && lines.size() >= failAt)
            return PrintFailure{
                PrintFailure::Kind::NoPrinter, QStringLiteral("no printer is available"), {}};
        lines << line;
        return std::nullopt;
    }
    std::optional<PrintFailure> endDocument() override {
        ++documentsEnded;
        return std::nullopt;
    }
    void abortDocument() override { ++documentsAborted; }
    void nameDocument(const QString& name) override { documentName = name; }

    QString documentName;
    QStringList lines;
    int windowImages = 0;
    int documentsEnded = 0;
    int documentsAborted = 0;
    int failAt = -1;
};

} // namespace mtbe::test
