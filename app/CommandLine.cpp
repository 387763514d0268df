/*
 * Turns the arguments of a start into a CommandLine, or into an exit status when the start ends
 * here. Two tables name the options, and addOptions declares both in a parser, so parsing and the
 * help text draw on the same entries. parseCommandLine cuts off the web engine's switches, parses
 * the rest, answers help, copies the values into the caller's struct and finally pairs the
 * two-value options with the positional argument. A refusal at any step prints its reason and
 * yields 2, possibly with the struct partly filled, so callers should read it only when no status
 * comes back.
 */
#include "app/CommandLine.h"

#include "app/roads/DemoRoad.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace rwa {

namespace {

// The options of the app, then Qt's own ones a start may carry (the application takes
// those itself). Each with its one line for --help.
struct OptionLine {
    const char* name;
    const char* valueName; // null: a switch
    const char* description;
};

// A new entry is accepted and listed in the help at once, but has no effect until parseCommandLine
// reads it under the same name. Qt prints a value name between angle brackets, so "approve|reject>
// <member id" comes out as <approve|reject> <member id>.
constexpr OptionLine kOptions[] = {
    {"launch-push", "json", "runs the app as if launched by that push"},
    {"push", "json", "sends a push to the running app and exits"},
    {"review", "approve|reject> <member id",
     "the running app's embedded service ends that member's identity review, and this start exits"},
    {"photos", "approve|reject> <member id",
     "the running app's embedded service ends the review of that member's waiting photos, and this start exits"},
    {"write", "member id> <text",
     "the running app's embedded service has that member write to the signed-in member (the chat push follows)"},
    {"dump-state", "file", "the running app writes what its window shows to that file (JSON), and this start exits"},
    {"open-url", "url", "hands the URL to the running app as another app opening it would (a payment app's return)"},
    {"exit-on-first-frame", nullptr, "ends as soon as the window has painted its first frame (start-up measurements)"},
    {"reset-sample", nullptr,
     "starts the embedded service's world over from the sample data (registrations, edits, dates, "
     "conversations, photos and payments are gone)"},
    {"roads", nullptr, "lists the demo roads"},
    {"road", "name", "walks that demo road in the window (offscreen with RWA_SHOTS_DIR; several may be named)"},
    {"open", "class", "signs the sample member in and opens that screen"},
};

// Declared so that the parser does not refuse them as unknown; of these, only platform is read
// here.
constexpr OptionLine kQtOptions[] = {
    {"platform", "name", "Qt: the window system plugin (e.g. offscreen, xcb)"},
    {"display", "display", "Qt: the X display to use"},
    {"style", "style", "Qt: the widget style"},
    {"stylesheet", "file", "Qt: a style sheet for the widgets"},
    {"reverse", nullptr, "Qt: lays the widgets out right to left"},
    {"qwindowgeometry", "geometry", "Qt: the first window's geometry"},
    {"qwindowtitle", "title", "Qt: the first window's title"},
    {"session", "id", "Qt: the desktop session to restore (given by the session manager)"},
};

// Everything after this argument is the web engine's own (Chromium's switches).
const QString kWebEngineArgs = QStringLiteral("--webEngineArgs");

void addOptions(QCommandLineParser& parser)
{
    // Makes -platform mean the same as --platform; by default Qt would read it as a cluster of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("The dating service's desktop client. Without options it runs against the embedded service with its "
                       "sample data (unless RWA_API_ROOT names another). The app runs once per user: a later start hands "
                       "its options to the running app and ends."));
    parser.addHelpOption();
    const auto add = [&parser](const OptionLine& o) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString::fromUtf8(o.description));
        if (o.valueName) option.setValueName(QString::fromLatin1(o.valueName));
        parser.addOption(option);
    };
    for (const OptionLine& o : kOptions) add(o);
    for (const OptionLine& o : kQtOptions) add(o);
    // This only feeds the help text: the parser does not check positional arguments, so
    // parseCommandLine counts them itself.
    parser.addPositionalArgument(QStringLiteral("value"), QStringLiteral("the second value of --review, --photos or --write"),
                                 QStringLiteral("[value]"));
}

// Names are padded to 16 columns, left-aligned; a longer one is not cut and pushes its description
// right.
QString roadLines()
{
    QString text = QStringLiteral("\nDemo roads (--road <name>):\n");
    for (const DemoRoadEntry& e : demoRoads())
        text += QStringLiteral("  %1 %2%3\n")
                    .arg(e.name, -16)
                    .arg(e.description, e.inDefaultRun ? QStringLiteral(" (default run)") : QString());
    return text;
}

int refuse(const QString& why)
{
    std::fprintf(stderr, "rwa_app: %s\nrwa_app --help lists the options.\n", qPrintable(why));
    return 2;
}

} // namespace

// Needs a living application object, from which Qt takes the program's name; parseCommandLine
// makes one just before calling this.
QString commandLineHelp()
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText() + roadLines();
}

std::optional<int> parseCommandLine(int argc, char** argv, CommandLine* out)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // indexOf gives -1 when the marker is absent, which leaves the list whole.
    if (const qsizetype engine = arguments.indexOf(kWebEngineArgs); engine > 0) arguments = arguments.mid(0, engine);

    QCommandLineParser parser;
    addOptions(parser);
    // parse reports failure through its result, where process would end the program itself.
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        // The help text names the program as the application sees it.
        QCoreApplication app(argc, argv);
        std::fputs(qPrintable(commandLineHelp()), stdout);
        return 0;
    }

    const auto value = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
    const auto set = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    // Keeps an option that is absent apart from one given with an empty value.
    const auto given = [&](const char* name) { return set(name) ? std::optional<QString>(value(name)) : std::nullopt; };
    out->launchPush = given("launch-push");
    out->push = given("push");
    out->dumpState = given("dump-state");
    out->openUrl = given("open-url");
    out->open = value("open");
    out->roads = parser.values(QStringLiteral("road"));
    out->listRoads = set("roads");
    out->exitOnFirstFrame = set("exit-on-first-frame");
    out->resetSample = set("reset-sample");
    // A platform option on the command line outranks the environment variable. Comparing only the
    // start also accepts plugin parameters after the name.
    out->offscreen = set("platform") ? value("platform").startsWith(QLatin1String("offscreen"))
                                     : qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");

    // --review, --photos and --write take a second value: the one positional argument.
    QStringList rest = parser.positionalArguments();
    const struct {
        const char* name;
        QStringList* values;
        const char* needs;
    } pairs[] = {{"review", &out->review, "approve or reject and a member id"},
                 {"photos", &out->photos, "approve or reject and a member id"},
                 {"write", &out->write, "a member id and a text"}};
    // With --review approve 12, "approve" is the option's value and "12" the positional one,
    // giving {"approve", "12"}.
    for (const auto& p : pairs) {
        if (!set(p.name)) continue;
        if (rest.isEmpty()) return refuse(QStringLiteral("--%1 needs %2").arg(QLatin1String(p.name), QLatin1String(p.needs)));
        *p.values = {value(p.name), rest.takeFirst()};
    }
    // A text of several words must be quoted: --write 12 hi there stores "hi" and is refused for
    // "there".
    if (!rest.isEmpty()) return refuse(QStringLiteral("unexpected argument \"%1\"").arg(rest.first()));
    return std::nullopt;
}

} // namespace rwa
