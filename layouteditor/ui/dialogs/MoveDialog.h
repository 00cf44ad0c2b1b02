// "Flytta objekt": the distances by which the selected objects move, as typed.
#pragma once

#include <string>

namespace layouteditor {

/// The X text, TAB, the Y text, TAB, and "1" when "Flytta kopia" is checked; empty after
/// "Avbryt". The texts are not checked here: the caller converts them as millimetres.
std::string ShowMoveDialog();

}  // namespace layouteditor
