#pragma once
// Writes each document to one PDF file (the next document replaces it): the printer of tests.

#include "printing/pagedprinter.h"

#include <QString>

namespace mtbe {

class PdfPrinter : public PagedPrinter {
  public:
    explicit PdfPrinter(QString path) : path_(std::move(path)) {}

  protected:
    std::optional<PrintFailure> selectDestination(QPrinter& printer) override;

  private:
    QString path_;
};

} // namespace mtbe
