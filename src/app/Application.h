#pragma once

namespace harkwell {

// The ordinary start: the application with its one main window, until the last window closes.
int runApplication(int argc, char **argv);

} // namespace harkwell
