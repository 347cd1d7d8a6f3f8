#pragma once
// Every file operation of a save (open, write, sync, rename, resize, remove, folder sync)
// asks this seam first. In the shipped library it always answers 0 and compiles away; the
// test library (MTBE_FAULT_HOOK) can make the Nth operation fail with a chosen errno or end
// the process there, to prove that no failure or crash at any step leaves the two files
// inconsistent.
//
// Arming from outside a test (crash-consistency scripts): set MTBE_FAULT_AT before the
// process starts, as "N:ENOSPC", "N:EIO", "N:EACCES" or "N:kill" (N counts from 1), and
// for an error optionally ":TIMES" to fail that many operations in a row from N. The
// variable is read only by the test library.

namespace mtbe {

#ifdef MTBE_FAULT_HOOK
// The errno to report instead of doing the operation, or 0 to go ahead.
int InjectedFault();

namespace faults {
inline constexpr int Kill = -1; // as `error`: kill the process at that operation

// Counts operations from 1 again and fails (or kills at) operation `operation` and the
// `times - 1` after it; operation 0 only counts.
void Arm(int operation, int error, int times = 1);
void Disarm();
// Operations seen since the last Arm or Disarm.
int Count();
} // namespace faults
#else
constexpr int InjectedFault() {
    return 0;
}
#endif

} // namespace mtbe
