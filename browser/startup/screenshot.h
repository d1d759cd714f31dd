#pragma once

namespace tarvel {

class MainWindow;

// When the environment names a file in TARVEL_SCREENSHOT, saves a picture of the main window
// there once the home page has loaded, prints the file's name and closes the window. Used by
// scripts/run where no display is at hand.
void screenshotWhenHomePageLoaded(MainWindow& window);

}  // namespace tarvel
