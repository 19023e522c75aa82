#pragma once
// Where a Windows program looks for the DLLs it loads while it runs.

namespace tenkova {

// Restricts the DLLs this process loads from now on to its own folder and the
// system folder: the current folder and the folders of PATH are no longer
// searched, so a DLL that someone put beside a survey file (the current
// folder when a file is opened from Explorer) is never loaded in place of a
// missing or optional one. Call it first thing in main, before any library
// loads a DLL of its own. Does nothing on other systems.
//
// The DLLs that the program file itself imports are found by the system
// before main runs (the program's folder first); this does not change them.
void RestrictDllSearch();

}  // namespace tenkova
