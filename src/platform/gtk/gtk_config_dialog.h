#pragma once

class DisplayModeSource;
struct DisplaySettings;

// Runs the configuration dialog in a GTK window until Start, Cancel or the close box; true only for
// Start, with `settings` then holding the user's choices. False too when no window can be opened.
bool runGtkConfigDialog(const DisplayModeSource& displayModes, DisplaySettings& settings);
