#pragma once
// A printer that keeps what it was asked to do, so a test sees the exact texts of the lines.

#include "printing/printer.h"

#include <QString>
#include <QStringList>

class RecordingPrinter : public mtbe::Printer {
  public:
    std::optional<mtbe::PrintFailure> printWindowImage(QWidget&) override { return std::nullopt; }
    std::optional<mtbe::PrintFailure> printLine(const QString& line) override {
        lines << line;
        return std::nullopt;
    }
    std::optional<mtbe::PrintFailure> endDocument() override {
        ++documentsEnded;
        return std::nullopt;
    }

    QStringList lines;
    int documentsEnded = 0;
};
