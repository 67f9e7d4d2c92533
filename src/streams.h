// The standard streams of the process: safe descriptors at start-up, a failed output at the end.
#pragma once

// Closed standard descriptors: each of the descriptors 0, 1 and 2 that is closed is opened on
// /dev/null, so that no file the program opens can take its place. Standard output is opened
// for reading only: writing to it then fails as writing to the closed descriptor would, and is
// reported at the end. Answers whether standard input was closed.
bool OpenMissingStandardDescriptors();

// Makes every end of the process check standard output: when any write to it has failed, the
// process ends with status 1 after one line on standard error, "quibra: write error: " and the
// system's reason.
void CheckOutputAtExit();
