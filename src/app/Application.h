#pragma once

namespace harkwell {

struct AppModelParts;

// The model's parts as the program runs it: the library file, the sound output and the system
// volume, the desktop's media controls and keep-awake, the metadata service, the transcription
// and the dictionaries. Eject is left to the caller.
AppModelParts realParts();

// The ordinary start: the application with its one main window, until the last window closes.
int runApplication(int argc, char **argv);

} // namespace harkwell
