#ifndef ZUNT_PROGRAM_DATA_FILES_H
#define ZUNT_PROGRAM_DATA_FILES_H

#include <string>

// Checks "Lumeth.pic", "Lumeth.spr" and "Lumeth.dat" in that order through the search path.
// The first missing file ends the process with status 1, after handing off to the data-file
// installer when one is found, or after a fatal error box.
void checkDataFiles();
void checkDataFile(const std::string& fileName);

// Texts of the fatal boxes, translated, with the file and product names filled in.
std::string dataFileErrorTitle();
std::string dataFileMissingText(const std::string& fileName);
std::string dataFileInstallerText(const std::string& fileName);

// Runs the installer program at the given path directly (no shell, no PATH look-up).
// Waits for it to end unless detached is set. False when it could not be started.
bool runDataInstaller(const std::string& path, bool detached);

#endif
