// The run command's options, read by QCommandLineParser before the application exists
// (several of them decide how it is made, or end the start before it is).
//
// `rwa_app --help` lists every option and every demo road, each with its line.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace rwa {

struct CommandLine {
    // The options with one value: none when not given.
    std::optional<QString> launchPush; // --launch-push <json>
    std::optional<QString> push;       // --push <json>
    QStringList review;                // --review approve|reject <member id>: the decision and the member
    QStringList photos;                // --photos approve|reject <member id>
    QStringList write;                 // --write <member id> <text>: the member and the text
    std::optional<QString> dumpState;  // --dump-state <file>
    std::optional<QString> openUrl;    // --open-url <url>
    QStringList roads;                 // --road <name>, each one given
    QString open;                      // --open <class>
    bool listRoads = false;            // --roads
    bool exitOnFirstFrame = false;     // --exit-on-first-frame
    bool resetSample = false;          // --reset-sample
    bool offscreen = false;            // -platform offscreen (or QT_QPA_PLATFORM=offscreen)
};

// Reads the command line into `out`. Returns the exit status when the start ends here:
// 0 after --help (the options and roads printed), 2 for an option that is not known or
// lacks its value (said on the error output).
std::optional<int> parseCommandLine(int argc, char** argv, CommandLine* out);

// The help text `rwa_app --help` prints (the options, then the roads).
QString commandLineHelp();

} // namespace rwa
