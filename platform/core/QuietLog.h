// A quiet terminal in normal use: the libraries' routine chatter stays off unless
// QT_LOGGING_RULES asks for it.
//
//   qt.webenginecontext   the web engine's start-up block ("GL Type", "Surface Type"...):
//                         QT_LOGGING_RULES="qt.webenginecontext.info=true"
//   rwa.launcher          Qt's "Unable to detect a web browser / a launcher ..." when no
//                         program on the desktop opens a link (the app tells the member
//                         itself): QT_LOGGING_RULES="rwa.launcher.warning=true"
//   rwa.webengine.gl      the web engine's GL set-up as the app does it on purpose: Qt's
//                         "Qt WebEngine seems to be initialized from a plugin..." and
//                         "Attribute Qt::AA_ShareOpenGLContexts must be set before
//                         QCoreApplication is created." when the engine's module sets up
//                         the shared GL context as the engine starts (see modules/webengine),
//                         and, where the app has no GL (offscreen, or on X with the GL
//                         integration left out), the engine's "No suitable graphics
//                         backend found" (the engine draws in software):
//                         QT_LOGGING_RULES="rwa.webengine.gl.warning=true"
//
// Every other message goes where it went before.
#pragma once

namespace rwa {

// Installs the filter and the message handler (once; later calls do nothing).
void quietLibraryChatter();

} // namespace rwa
