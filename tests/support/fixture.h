#pragma once
// The checked-in files the suites start from, all in tests/fixtures: carryover/ holds the
// previous.txt samples (the worked example among them), the others are named for what they
// hold.

#include <QByteArray>
#include <QString>

namespace mtbe::test {

// Where a fixture lies, such as FixturePath("carryover/worked-example").
QString FixturePath(const QString& name);
// A fixture's bytes; a missing one ends the test program with its name.
QByteArray Fixture(const QString& name);

} // namespace mtbe::test
