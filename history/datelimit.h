#pragma once
// A limit of the save dates shown, "From" or "To": a check box that says whether there is one,
// and a date field with a calendar pop-up that reads "no limit" while there is none. The date
// field takes only dates it can read, so a half-typed date never stands for a limit.

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;

namespace mtbe {

class DateLimit : public QWidget {
    Q_OBJECT

  public:
    // `name` is the date field's object name, `caption` the check box's text ("From").
    DateLimit(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // The day a limit starts from when it is switched on: the log's first or last day shown.
    void setProposal(std::function<std::optional<QDate>()> proposal);

    std::optional<QDate> date() const;
    void setDate(const std::optional<QDate>& date);

    QCheckBox* toggle() const { return toggle_; }
    QDateEdit* field() const { return field_; }

  signals:
    void changed();

  private:
    void toggled(bool on);

    QCheckBox* toggle_;
    QDateEdit* field_;
    std::function<std::optional<QDate>()> proposal_;
};

} // namespace mtbe
