#include "printing/pagedprinter.h"

#include <QFontMetricsF>
#include <QPicture>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace mtbe {

namespace {

// A window's pixels are device-independent: 96 to the inch.
constexpr qreal DesignDpi = 96;

[[nodiscard]] PrintFailure Refused(const QString& reason) {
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

// The window is recorded as drawing commands and played on the page: text and lines stay
// sharp at the printer's resolution, and no page-sized image is ever held in memory.
std::optional<PrintFailure> PagedPrinter::printWindowImage(QWidget& window, const QRect& area) {
    Q_ASSERT(!printer_); // a window image never goes into a document of lines
    if (auto failure = preparePrinter())
        return failure;
    if (auto failure = beginPainting())
        return failure;
    QPicture drawing;
    {
        QPainter recorder(&drawing);
        recorder.translate(-area.topLeft());
        recorder.setClipRect(area);
        recorder.fillRect(area, window.palette().brush(window.backgroundRole()));
        // Control by control, so the print shows the whole area whatever the window's size.
        for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!control->isHidden() && !control->isWindow())
                control->render(&recorder, control->pos(), QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const QRectF page = printer_->pageLayout().paintRectPixels(printer_->resolution());
    const qreal trueSize = printer_->resolution() / DesignDpi;
    const qreal scale =
        std::min({trueSize, page.width() / area.width(), page.height() / area.height()});
    // The drawing scales itself from the screen's resolution to the printer's on its own.
    painter_.scale(scale * drawing.logicalDpiX() / printer_->resolution(),
                   scale * drawing.logicalDpiY() / printer_->resolution());
    painter_.drawPicture(0, 0, drawing);
    return finishDocument();
}

std::optional<PrintFailure> PagedPrinter::printLine(const QString& line) {
    if (!printer_) {
        if (auto failure = preparePrinter())
            return failure;
        lineMetrics_.emplace(lineFont_, printer_.get());
    }
    const QFontMetricsF& metrics = *lineMetrics_;
    if (pages_.isEmpty() ||
        (nextLineTop_ > 0 && nextLineTop_ + metrics.height() > printer_->height())) {
        pages_.append(QStringList());
        nextLineTop_ = 0;
    }
    pages_.last().append(cutToPrintableWidth(line, metrics));
    nextLineTop_ += metrics.lineSpacing();
    return std::nullopt;
}

std::optional<PrintFailure> PagedPrinter::endDocument() {
    if (!printer_) {
        if (auto failure = preparePrinter())
            return failure;
    }
    if (auto failure = beginPainting())
        return failure;
    if (auto failure = paintPages())
        return failure;
    return finishDocument();
}

// Nothing of the document has reached the printer yet: dropping it is all there is to do.
void PagedPrinter::abortDocument() {
    dropDocument();
}

void PagedPrinter::dropDocument() {
    pages_.clear();
    lineMetrics_.reset();
    nextLineTop_ = 0;
    printer_.reset();
}

std::optional<PrintFailure> PagedPrinter::preparePrinter() {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(documentName_);
    if (auto failure = selectDestination(*printer_)) {
        printer_.reset();
        return failure;
    }
    return std::nullopt;
}

std::optional<PrintFailure> PagedPrinter::beginPainting() {
    if (!painter_.begin(printer_.get())) {
        dropDocument();
        return Refused(QStringLiteral("the print job could not be started"));
    }
    return std::nullopt;
}

std::optional<PrintFailure> PagedPrinter::paintPages() {
    painter_.setFont(lineFont_);
    // A document of no line has no metrics: it is one empty page.
    if (!lineMetrics_)
        return std::nullopt;
    const QFontMetricsF& metrics = *lineMetrics_;
    for (qsizetype page = 0; page < pages_.size(); ++page) {
        if (page > 0 && !printer_->newPage()) {
            painter_.end();
            dropDocument();
            return Refused(QStringLiteral("the printer could not start a new page"));
        }
        const QStringList& lines = pages_[page];
        for (qsizetype line = 0; line < lines.size(); ++line)
            painter_.drawText(QPointF(0, line * metrics.lineSpacing() + metrics.ascent()),
                              lines[line]);
    }
    return std::nullopt;
}

std::optional<PrintFailure> PagedPrinter::finishDocument() {
    const bool ended = painter_.end();
    dropDocument();
    if (!ended)
        return Refused(QStringLiteral("the document could not be handed to the printer"));
    return checkAccepted();
}

QString PagedPrinter::cutToPrintableWidth(const QString& line, const QFontMetricsF& metrics) const {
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
