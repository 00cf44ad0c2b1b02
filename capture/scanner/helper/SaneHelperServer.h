// The serving side of the scanner helper program: answers the program's requests (SaneWire.h)
// on the socket of descriptor kHelperFd with the calls of a SaneIF, one request at a time, until
// "exit", the end of the socket or the program's death. The helper program "orvanta_sane" serves
// libsane with it; test programs serve their own SaneIF with it, so that they speak exactly what
// the helper speaks. No Qt.
#pragma once

#include "capture/scanner/SaneIF.h"

namespace capture {

/// The helper's main: checks that it was started as "<program> <parent's pid>" by that parent
/// (else 2), makes sure it dies with the program, then serves Sane; does not return otherwise.
int RunSaneHelper(int argc, char** argv, SaneIF& sane);

}  // namespace capture
