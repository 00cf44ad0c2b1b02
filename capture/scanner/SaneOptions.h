// Reading and setting one option of an open SANE device by its number, the value held as a
// QVariant: bool for Boolean, int for integer, double for fixed (in the option's unit), QString
// for string options (ASCII/Latin-1 as the backend takes it). Only single-valued options are
// handled. UI thread.
#pragma once

#include <QString>
#include <QVariant>

#include "capture/scanner/SaneIF.h"

namespace capture {

/// True for an option the user may set in a plain dialog row: active, settable in software, a
/// Boolean, integer, fixed or string option of one value.
bool IsSimpleSaneOption(const SANE_Option_Descriptor& option);

/// The current value; an invalid QVariant when it cannot be read (an option claiming more than
/// kMaxSaneOptionSize bytes is not read).
QVariant GetSaneOption(SaneIF& sane, SANE_Handle handle, SANE_Int index);

/// Sets Value (converted to the option's type); the status SANE gives.
SANE_Status SetSaneOption(SaneIF& sane, SANE_Handle handle, SANE_Int index, const QVariant& value);

/// The number of the option named Name (SANE's option name, as "mode"), or -1.
SANE_Int FindSaneOption(SaneIF& sane, SANE_Handle handle, const char* name);

}  // namespace capture
