#pragma once
// The app as a desktop program: its name and icon on the window, one running app
// (a later start hands over its arguments), and the option to end right after the
// first painted frame (start-up measurements).
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace rwa::shell {

// The app's name as the desktop shows it.
QString appName();
// Names the application and the window and gives both the app's icon.
void applyIdentity(QWidget* window);

// What a later start handed over: the window comes forward (shown, raised,
// activated), "--push <json>" goes to the push kit and "--open-url <url>" to the
// application delegate as a URL another app opened the client with. False (with the reason)
// when an argument could not be used; the window comes forward in any case.
bool takeHandOver(QWidget* window, const QStringList& arguments, QString* error = nullptr);

// The value after `flag` in the arguments, or a null string.
QString argumentValue(const QStringList& arguments, const QString& flag);

// Quits the application once the window has painted its first frame.
void quitAfterFirstFrame(QWidget* window);
// Holds the launch work that the first frame does not need (LaunchPhase)...
void holdLaunchWorkUntilFirstFrame();
// ...until the window has painted its first frame and that frame is on screen.
void releaseLaunchWorkAfterFirstFrame(QWidget* window);

} // namespace rwa::shell
