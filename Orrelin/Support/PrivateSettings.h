#pragma once
// The user defaults file holds the application's settings and requests of the companion: like
// every file of the application it is the user's alone (0600, its folder 0700). Qt writes it
// through a temporary file that keeps the permissions of the file it replaces, so the file is
// made private before the first write.

#include <QSettings>

namespace qel {

// Creates the settings file 0600 (and its missing folders 0700) when it is not there yet, and
// narrows an existing one to 0600. Failures are left to Qt's own writing, which reports them.
void keepSettingsPrivate(const QSettings& settings);

} // namespace qel
