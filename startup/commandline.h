#pragma once
// The command line as both programs read it, before any window exists, so that --help,
// --version and a mistake need no display. Besides the program's own options it knows
// -h/--help, -v/--version and Qt's own options (-platform, -style, -stylesheet, ...), which
// it accepts and leaves for QApplication to use. Like Qt's, every option may be written
// with one dash or two.

#include "startup/programidentity.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace mtbe {

class CommandLine {
  public:
    enum class Outcome { Run, Help, Version, Error };

    // `description` is shown by --help as it is: wrap it under 80 columns.
    CommandLine(const ProgramIdentity& program, const QString& description);

    // The program's own options and arguments, declared before parse(). An argument beyond
    // those declared is an error.
    void addOption(const QCommandLineOption& option);
    void addPositionalArgument(const QString& name, const QString& description,
                               const QString& syntax);

    // `arguments` without the program's own name.
    Outcome parse(const QStringList& arguments);
    // A check of the program's own found the arguments wrong: gives Error.
    Outcome reject(const QString& error);

    const QCommandLineParser& parsed() const { return parser_; }
    // For Error: what is wrong, without the program's name.
    QString error() const { return error_; }
    // The help, the version line, or for Error one line naming the program and the mistake.
    QString message() const;

  private:
    const ProgramIdentity& program_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    int positionalCount_ = 0;
    Outcome outcome_ = Outcome::Run;
    QString error_;
};

// A message that ends the program before any window (TellBeforeWindow): help and version with
// status 0, an error with status 2.
int Answer(const ProgramIdentity& program, const QString& message, bool error);

} // namespace mtbe
