#pragma once
// The settings side of start-up and shut-down: everything the application
// object does apart from its windows, so that it runs the same headless.
#include "platform/CString.h"
#include "platform/Types.h"

// Creates the configuration manager of g_nModelType (replacing one that
// exists), loads it, builds the language list, loads the chosen language and
// records it in Cnf.start.
void StartSettings();

// Saves the configuration and the report settings, removes the report hand-off
// folder KvdStart and frees the configuration manager. Returns FALSE when a
// save failed (the managers have told the user).
BOOL FinishSettings();

// Deletes a folder with everything in it. Symbolic links are removed as links:
// what they point to is left alone. Failures are not reported; what cannot be
// deleted stays, and its folder with it.
void DeleteFolderTree(const CString& path);

// The model code shown in the about box for a device family ("0103" for R4),
// the edition letter ("(A)" for editions other than 1 and 2) and the whole
// identification line, e.g. SN:V4.1.0-0000-S(A)-0103.
CString ModelCode(int modelType);
CString EditionLetter(int edition);
CString AboutIdLine(int modelType, int edition);
