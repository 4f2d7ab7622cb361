// The storage import hook: replaces the interpreter's __import__ so modules
// come from the storage set first (compiled entries, then source entries),
// then from the interpreter's own standard library unless
// BRACKENFOLD_STRICT_IMPORT=1.
#pragma once

namespace script {

bool InstallImportHook();
void RemoveImportHook();
// Imports `site` through the hook; a failure is printed and ignored.
void ImportSiteThroughHook();

}  // namespace script
