#pragma once
// Prints through a QPrinter at high resolution. Subclasses choose where the document goes
// and whether it was accepted; the painting of window images and lines is the same for all.

#include "printing/printer.h"

#include <QFont>
#include <QPainter>

#include <memory>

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

  protected:
    // Points a fresh QPrinter at the destination of the next document.
    [[nodiscard]] virtual std::optional<PrintFailure> selectDestination(QPrinter& printer) = 0;
    // Called once QPainter::end() has handed the document over.
    [[nodiscard]] virtual std::optional<PrintFailure> checkAccepted() { return std::nullopt; }

  private:
    [[nodiscard]] std::optional<PrintFailure> beginDocument();
    [[nodiscard]] std::optional<PrintFailure> finishDocument();
    QString cutToPrintableWidth(const QString& line) const;

    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    QFont lineFont_;
    qreal nextLineTop_ = 0;
};

} // namespace mtbe
