#pragma once

class DisplayModeSource;
struct DisplaySettings;

enum class DialogOutcome { Start, Cancel, NoWindow };

// Runs the configuration dialog in a GTK window until Start, Cancel or the close box; after Start
// `settings` holds the user's choices. NoWindow when GTK can open no display. A `notice`, when
// given, is a line under the controls: what the session cannot do of what the dialog offers.
DialogOutcome runGtkConfigDialog(const DisplayModeSource& displayModes, DisplaySettings& settings,
                                 const char* notice = nullptr);
