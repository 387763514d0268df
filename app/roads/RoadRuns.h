// How the run command walks its roads: each road from a clean state of its own.
#pragma once

#include <QString>
#include <QStringList>

namespace rwa {

// Checks the names given to --road and --open before anything starts. An unknown name
// prints the names there are and gives the exit status (non-zero); 0 when all are known.
int checkRoadNames(const QStringList& roadNames, const QString& openClass);

// Walks each named road in a process of its own (this program with "--road <name>"),
// one after the other, stopping at the first that stops; the exit status of the run.
// Each starts as a fresh app: its own data folder, its own service, nobody signed in.
int walkEachRoadAlone(const QString& program, const QStringList& roadNames);

} // namespace rwa
