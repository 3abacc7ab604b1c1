#pragma once

class DisplayModeSource;
struct DisplaySettings;

enum class DialogOutcome { Start, Cancel, NoWindow };

// Runs the configuration dialog in a GTK window until Start, Cancel or the close box; after Start
// `settings` holds the user's choices. NoWindow when GTK can open no display.
DialogOutcome runGtkConfigDialog(const DisplayModeSource& displayModes, DisplaySettings& settings);
