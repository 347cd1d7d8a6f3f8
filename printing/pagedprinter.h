#pragma once
// Prints through a QPrinter at high resolution. Subclasses choose where the document goes
// and whether it was accepted; the painting of window images and lines is the same for all.
// Lines are laid out into pages and painted only when the document ends: until then nothing
// has reached the printer, so a document thrown away is never printed, on any platform (Qt's
// own abort() is ignored by its PDF and CUPS engines, whose end() sends what was drawn).

#include "printing/printer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;

namespace mtbe {

class PagedPrinter : public Printer {
  public:
    PagedPrinter();
    ~PagedPrinter() override;

    [[nodiscard]] std::optional<PrintFailure> printWindowImage(QWidget& window,
                                                               const QRect& area) override;
    // A line wider than the printable area is cut at the right margin.
    [[nodiscard]] std::optional<PrintFailure> printLine(const QString& line) override;
    [[nodiscard]] std::optional<PrintFailure> endDocument() override;
    void abortDocument() override;
    void nameDocument(const QString& name) override { documentName_ = name; }

  protected:
    // Points a fresh QPrinter at the destination of the next document.
    [[nodiscard]] virtual std::optional<PrintFailure> selectDestination(QPrinter& printer) = 0;
    // Called once QPainter::end() has handed the document over.
    [[nodiscard]] virtual std::optional<PrintFailure> checkAccepted() { return std::nullopt; }

  private:
    [[nodiscard]] std::optional<PrintFailure> preparePrinter();
    [[nodiscard]] std::optional<PrintFailure> beginPainting();
    [[nodiscard]] std::optional<PrintFailure> paintPages();
    [[nodiscard]] std::optional<PrintFailure> finishDocument();
    void dropDocument();
    QString cutToPrintableWidth(const QString& line, const QFontMetricsF& metrics) const;

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    QFont lineFont_;
    std::optional<QFontMetricsF> lineMetrics_; // the line font's, at the printer's resolution
    // The document of lines so far, page by page, as it will be painted.
    QList<QStringList> pages_;
    qreal nextLineTop_ = 0;
    QString documentName_;
};

} // namespace mtbe
