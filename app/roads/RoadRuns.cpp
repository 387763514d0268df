/*
 * Vets the names given on the command line, then walks the named roads in child processes. Both
 * functions answer with an exit status: 0 when all went well, 2 for an unknown name, and for a
 * stopped run the child's own code or 1.
 */
#include "app/roads/RoadRuns.h"

#include "app/ScreenCatalog.h"
#include "app/roads/DemoRoad.h"
#include "platform/views/ScreenRegistry.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace rwa {

int checkRoadNames(const QStringList& roadNames, const QString& openClass)
{
    if (!openClass.isEmpty()) {
        // The catalogue goes in before the registry is asked; an empty openClass skips both.
        installScreenCatalogue();
        if (!ScreenRegistry::knows(openClass)) {
            QStringList names = ScreenRegistry::classNames();
            std::sort(names.begin(), names.end());
            std::fprintf(stderr, "no screen named \"%s\"; --open knows these screens:\n", qPrintable(openClass));
            for (const QString& name : names) std::fprintf(stderr, "  %s\n", qPrintable(name));
            return 2;
        }
    }
    for (const QString& name : roadNames) {
        const bool known =
            std::any_of(demoRoads().begin(), demoRoads().end(), [&](const DemoRoadEntry& e) { return e.name == name; });
        if (known) continue;
        std::fprintf(stderr, "no road named \"%s\"; the roads are:\n", qPrintable(name));
        for (const DemoRoadEntry& e : demoRoads()) std::fprintf(stderr, "  %s\n", qPrintable(e.name));
        return 2;
    }
    return 0;
}

int walkEachRoadAlone(const QString& program, const QStringList& roadNames)
{
    for (const QString& name : roadNames) {
        QProcess road;
        road.setProcessChannelMode(QProcess::ForwardedChannels);
        road.setInputChannelMode(QProcess::ForwardedInputChannel);
        road.start(program, {QStringLiteral("--road"), name});
        // With -1 the wait has no time limit, so false means the process failed to start, not that
        // it was slow.
        if (!road.waitForStarted(-1)) {
            std::fprintf(stderr, "could not start the road \"%s\": %s\n", qPrintable(name), qPrintable(road.errorString()));
            return 1;
        }
        road.waitForFinished(-1);
        if (road.exitStatus() != QProcess::NormalExit || road.exitCode() != 0) {
            std::fprintf(stderr, "the run stops at the road \"%s\"\n", qPrintable(name));
            // A child that exits with 3 makes the run return 3. After a crash exitCode() means
            // nothing, so 1 stands in for it.
            return road.exitStatus() == QProcess::NormalExit && road.exitCode() != 0 ? road.exitCode() : 1;
        }
    }
    return 0;
}

} // namespace rwa
