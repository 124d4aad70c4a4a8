// Makes the process's standard streams safe to write to, first thing in the program, before
// anything opens a file. A launcher may start the program with standard output and error closed
// (`quorvik >&- 2>&-`): the next files opened would take their descriptors, and whatever a library
// writes to standard error would go into them, into the display's connection for one. Each closed
// one is opened on the null device instead. A standard error that is a pipe nobody reads any more
// (`quorvik 2>&1 | head`) would end the program at a library's first message: writing to such a
// pipe fails instead, as every write's caller already allows for.
//
// One file per platform, chosen by the build: where the program's streams are no descriptors
// (Windows' programs with a window), nothing is done.
#pragma once

namespace standardStreams {

void makeSafe();

} // namespace standardStreams
