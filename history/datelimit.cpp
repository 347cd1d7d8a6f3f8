/*
 * Keeps a check box and a date field in step, so that a limit exists only while the box is checked
 * and the field is above its lowest date. Changes by hand and through setDate meet in the same
 * signal handlers, which fill or reset the field and emit changed.
 */
#include "history/datelimit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace mtbe {

namespace {

// The date field's lowest date stands for "no limit", which it then shows in its place.
QDate NoLimit() {
    return QDate(100, 1, 1);
}

} // namespace

DateLimit::DateLimit(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), toggle_(new QCheckBox(caption, this)), field_(new QDateEdit(this)) {
    toggle_->setObjectName(name + QStringLiteral("Limit"));
    field_->setObjectName(name);
    // The ampersand marks the keyboard shortcut in the caption: "&From" is announced as "From".
    field_->setAccessibleName(QString(caption).remove(u'&'));
    field_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field_->setCalendarPopup(true);
    // Qt shows the special text only at the minimum date, so both must rest on the same day.
    field_->setMinimumDate(NoLimit());
    field_->setSpecialValueText(QStringLiteral("no limit"));
    field_->setDate(NoLimit());
    field_->setEnabled(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toggle_);
    row->addWidget(field_, 1);
    connect(toggle_, &QCheckBox::toggled, this, &DateLimit::toggled);
    // Switching off resets the date with the box already unchecked; this test leaves that signal
    // to toggled.
    connect(field_, &QDateEdit::dateChanged, this, [this] {
        if (toggle_->isChecked())
            emit changed();
    });
}

void DateLimit::setProposal(std::function<std::optional<QDate>()> proposal) {
    proposal_ = std::move(proposal);
}

std::optional<QDate> DateLimit::date() const {
    if (!toggle_->isChecked() || field_->date() == NoLimit())
        return std::nullopt;
    return field_->date();
}

void DateLimit::setDate(const std::optional<QDate>& date) {
    const bool on = date && date->isValid() && *date > NoLimit();
    // The date goes in before the box is checked, so toggled finds a real date and does not
    // replace it with the proposal.
    field_->setDate(on ? *date : NoLimit());
    toggle_->setChecked(on);
}

void DateLimit::toggled(bool on) {
    field_->setEnabled(on);
    if (on && field_->date() == NoLimit()) {
        // Without a proposal function, or when it has no day to offer, the limit starts at today.
        const std::optional<QDate> proposed = proposal_ ? proposal_() : std::nullopt;
        field_->setDate(proposed.value_or(QDate::currentDate()));
    } else if (!on) {
        field_->setDate(NoLimit());
    }
    emit changed();
}

} // namespace mtbe
