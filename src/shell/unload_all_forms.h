#pragma once

class QWidget;

namespace modFunctions {

// Closes the connection and unloads every window of the application that is still loaded,
// visible or hidden, except the one that is unloading itself.
void Unload_All_Forms(QWidget* unloading = nullptr);

} // namespace modFunctions
