#pragma once
// What the tests of the real screens share: a data folder with a pinned clock, the fixture
// laid down as its previous.txt, the colour a box really shows, and the controls found by
// their names, as an operator's tools (screen readers, test robots) find them.

#include "core/tankset.h"
#include "storage/datafolder.h"
#include "tests/support/fixture.h"
#include "tests/support/pinnedclock.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace mtbe::test {

inline DataFolder FolderAt(const QString& path) {
    return {path, PinnedClock(QDateTime(QDate(2026, 12, 18), QTime(9, 30)))};
}

// Copies a fixture (such as "carryover/worked-example") into a folder as its previous.txt.
inline bool PutFixture(const QString& fixture, const QString& folder) {
    return QFile::copy(FixturePath(fixture), folder + QStringLiteral("/previous.txt"));
}

// The background as drawn, read near the right end of the box where no text stands.
inline QColor ShownBackground(QWidget* box) {
    const QImage image = box->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() / 2);
}

template <class Widget> Widget* Child(const QWidget* parent, const QString& name) {
    auto* child = parent->findChild<Widget*>(name);
    if (!child)
        qFatal("no child named %s", qPrintable(name));
    return child;
}

// One box of a row of four: Box(screen, "Text1", 0) is "Text1(0)".
inline QLineEdit* Box(const QWidget* screen, const char* row, int column) {
    return Child<QLineEdit>(screen, QStringLiteral("%1(%2)").arg(QLatin1String(row)).arg(column));
}

inline std::array<QLineEdit*, TankCount> Row(const QWidget* screen, const char* row) {
    std::array<QLineEdit*, TankCount> boxes{};
    for (int column = 0; column < TankCount; ++column)
        boxes[column] = Box(screen, row, column);
    return boxes;
}

inline QPushButton* Button(const QWidget* screen, const char* name) {
    return Child<QPushButton>(screen, QLatin1String(name));
}

} // namespace mtbe::test
