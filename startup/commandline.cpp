/*
 * Wraps a QCommandLineParser and reduces a command line to one of four outcomes, with the text to
 * print for it. Options and arguments are declared first, then parse() sets the outcome; reject()
 * can still turn it into an error afterwards. message() reads what those two left behind, so it is
 * called last.
 */
#include "startup/commandline.h"

#include "startup/console.h"

namespace mtbe {

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out of argv: with a
// value, then without one.
constexpr const char* QtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "icon",
    "qwindowtitle",
    "title",
    "session",
    "style",
    "stylesheet",
    "display",
    "name",
    "visual",
    "qmljsdebugger",
};
constexpr const char* QtFlagOptions[] = {"reverse", "testability", "widgetcount", "dograb",
                                         "nograb"};

void AddQtOptions(QCommandLineParser& parser) {
    for (const char* name : QtValueOptions) {
        // The value name makes the parser take the next word as the option's value. Without it,
        // the fusion in "-style fusion" would count as a positional argument.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The argument as typed that gave QCommandLineParser's unknown option `name`.
QString TypedOption(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        QString bare = argument;
        while (bare.startsWith(u'-'))
            bare.remove(0, 1);
        // Dashes and value are stripped for the comparison: "--colour=red" becomes "colour", and
        // the message then quotes the argument with both.
        if (bare.section(u'=', 0, 0) == name)
            return argument;
    }
    return name;
}

} // namespace

// Keeps a reference to the program's identity, not a copy, so the identity must outlive this
// object.
CommandLine::CommandLine(const ProgramIdentity& program, const QString& description)
    : program_(program), help_({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Show this help (/? too).")),
      version_({QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the program's version.")) {
    // By default the parser reads "-platform" as the bundled letters p, l, a and so on. The price
    // is that "-vh" no longer means "-v -h" but an unknown option "vh".
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        description + QStringLiteral("\nQt's own options (-platform, -style, -stylesheet, ...) "
                                     "are accepted too."));
    parser_.addOption(help_);
    parser_.addOption(version_);
    AddQtOptions(parser_);
}

void CommandLine::addOption(const QCommandLineOption& option) {
    parser_.addOption(option);
}

void CommandLine::addPositionalArgument(const QString& name, const QString& description,
                                        const QString& syntax) {
    parser_.addPositionalArgument(name, description, syntax);
    // The parser uses declared arguments for its help text and sets no limit on how many are
    // given, so parse() needs this count to refuse extra ones.
    ++positionalCount_;
}

CommandLine::Outcome CommandLine::parse(const QStringList& arguments) {
    // QCommandLineParser skips the first entry as the program's name.
    const bool understood =
        parser_.parse(QStringList{QString::fromLatin1(program_.command)} + arguments);
    // What Windows programs take for their help, wherever it stands.
    if (arguments.contains(QStringLiteral("/?")))
        return outcome_ = Outcome::Help;
    // A mistake outranks --help but not /?, which was looked for first: "--bogus --help" is an
    // error, "--bogus /?" gives the help. Further down, help outranks version.
    if (!understood) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty())
            return reject(
                QStringLiteral("unknown option %1").arg(TypedOption(arguments, unknown.front())));
        // The text goes in the middle of message()'s line, so it loses its capital and full stop:
        // "Missing value after '--style'." becomes "missing value after '--style'".
        QString error = parser_.errorText();
        error[0] = error[0].toLower();
        if (error.endsWith(u'.'))
            error.chop(1);
        return reject(error);
    }
    if (parser_.isSet(help_))
        return outcome_ = Outcome::Help;
    if (parser_.isSet(version_))
        return outcome_ = Outcome::Version;
    const QStringList positional = parser_.positionalArguments();
    // The index is that of the first extra argument: with one declared and "a b" given,
    // positional[1] names b. Too few arguments still give Run; a program that needs them checks
    // for itself and calls reject().
    if (positional.size() > positionalCount_)
        return reject(QStringLiteral("unexpected argument %1").arg(positional[positionalCount_]));
    return outcome_ = Outcome::Run;
}

CommandLine::Outcome CommandLine::reject(const QString& error) {
    error_ = error;
    return outcome_ = Outcome::Error;
}

QString CommandLine::message() const {
    const QString command = QString::fromLatin1(program_.command);
    switch (outcome_) {
    case Outcome::Help:
        // Without a QCoreApplication the parser does not know the program's name.
        return parser_.helpText().replace(QStringLiteral("<executable_name>"), command);
    case Outcome::Version:
        return QStringLiteral("%1 %2\n").arg(command, QString::fromLatin1(ProgramVersion));
    case Outcome::Error:
        // One arg() call fills both places in a single pass, so a %1 that was typed and is quoted
        // in error_ stays as it is.
        return QStringLiteral("%1: %2 (%1 --help lists what it takes)\n").arg(command, error_);
    case Outcome::Run:
        break;
    }
    return {};
}

int Answer(const ProgramIdentity& program, const QString& message, bool error) {
    TellBeforeWindow(program, message, error);
    return error ? 2 : 0;
}

} // namespace mtbe
