#include "printing/pagedprinter.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace mtbe {

namespace {

constexpr int MaxResolution = 600;

PrintFailure Refused(const QString& reason) {
    return {PrintFailure::Kind::PrinterRefused, reason, {}};
}

} // namespace

PagedPrinter::PagedPrinter() : lineFont_(QStringLiteral("Liberation Mono"), 10) {
    // Plain-text instructions keep their columns only in a fixed-pitch face.
    lineFont_.setStyleHint(QFont::Monospace);
    lineFont_.setFixedPitch(true);
}

// Declared after the printer, the painter ends an unfinished document before the printer goes.
PagedPrinter::~PagedPrinter() = default;

std::optional<PrintFailure> PagedPrinter::printWindowImage(QWidget& window) {
    if (auto failure = beginDocument())
        return failure;
    const qreal scale = std::min(qreal(printer_->width()) / window.width(),
                                 qreal(printer_->height()) / window.height());
    // A scaling painter makes render() paint at the printer's resolution, not a 96-dpi grab.
    painter_.scale(scale, scale);
    window.render(&painter_, QPoint(0, 0), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return finishDocument();
}

std::optional<PrintFailure> PagedPrinter::printLine(const QString& line) {
    if (!painter_.isActive()) {
        if (auto failure = beginDocument())
            return failure;
        painter_.setFont(lineFont_);
    }
    const QFontMetricsF metrics = painter_.fontMetrics();
    if (nextLineTop_ > 0 && nextLineTop_ + metrics.height() > printer_->height()) {
        if (!printer_->newPage()) {
            painter_.end();
            printer_.reset();
            return Refused(QStringLiteral("the printer could not start a new page"));
        }
        nextLineTop_ = 0;
    }
    painter_.drawText(QPointF(0, nextLineTop_ + metrics.ascent()), cutToPrintableWidth(line));
    nextLineTop_ += metrics.lineSpacing();
    return std::nullopt;
}

std::optional<PrintFailure> PagedPrinter::endDocument() {
    if (!painter_.isActive()) {
        if (auto failure = beginDocument())
            return failure;
    }
    return finishDocument();
}

std::optional<PrintFailure> PagedPrinter::beginDocument() {
    Q_ASSERT(!painter_.isActive()); // a window image never goes into a document of lines
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (auto failure = selectDestination(*printer_)) {
        printer_.reset();
        return failure;
    }
    // A window image is as many pixels as the page at this resolution: at 1200 dpi a screen
    // print took 500 to 700 MB. 600 dpi is still finer than any printer shows a screen.
    if (printer_->resolution() > MaxResolution)
        printer_->setResolution(MaxResolution);
    if (!painter_.begin(printer_.get())) {
        printer_.reset();
        return Refused(QStringLiteral("the print job could not be started"));
    }
    nextLineTop_ = 0;
    return std::nullopt;
}

std::optional<PrintFailure> PagedPrinter::finishDocument() {
    const bool ended = painter_.end();
    printer_.reset();
    if (!ended)
        return Refused(QStringLiteral("the document could not be handed to the printer"));
    return checkAccepted();
}

QString PagedPrinter::cutToPrintableWidth(const QString& line) const {
    const QFontMetricsF metrics = painter_.fontMetrics();
    const qreal width = printer_->width();
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    // The longest start of the line that fits; a binary search keeps very long lines cheap.
    qsizetype fits = 0;
    qsizetype tooLong = line.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(line.left(middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return line.left(fits);
}

} // namespace mtbe
