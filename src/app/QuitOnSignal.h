#pragma once

// A request to end (SIGTERM, SIGINT) quits the application through its event loop, so that the
// loaded disc is unloaded and the library saved as on any other quit.

class QObject;

namespace harkwell {

// Installs the handlers; the notifier that hears them is a child of `parent`. Once per process.
void quitOnSignals(QObject *parent);

} // namespace harkwell
