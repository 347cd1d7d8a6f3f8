#pragma once
// Writes each document to one PDF file (the next document replaces it): the printer of tests.
// It prints at a resolution and on a page of Qt's choice, or at the ones it is given.

#include "printing/pagedprinter.h"

#include <QPageLayout>
#include <QString>

namespace mtbe {

class PdfPrinter : public PagedPrinter {
  public:
    explicit PdfPrinter(QString path, int resolution = 0, QPageLayout page = {})
        : path_(std::move(path)), resolution_(resolution), page_(std::move(page)) {}

  protected:
    std::optional<PrintFailure> selectDestination(QPrinter& printer) override;

  private:
    QString path_;
    int resolution_;
    QPageLayout page_;
};

} // namespace mtbe
