// Windows may open only on the thread that runs the QApplication; a worker thread gets no window.
#pragma once

namespace core {

/// True when a QApplication exists and the caller runs on its thread.
bool IsUiThread();

}  // namespace core
