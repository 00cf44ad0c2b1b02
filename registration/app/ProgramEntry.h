// The program's entry: everything main() does, as one routine, so that a test can run the same
// start-up in its own process.
#pragma once

#include "registration/window/MainWindow.h"

namespace registration {

/// Registers the "donothing" URL scheme, shares the OpenGL contexts, creates the application
/// (title "Orvanta"), creates the main window (which runs its
/// start-up), shows it and runs the message loop until it closes. Returns the exit code.
int RunOrvanta(int argc, char** argv, TForm1::PageFactory pageFactory = {});

/// The part of RunOrvanta that must come before the application object exists.
void PrepareApplication();

}  // namespace registration
