#pragma once
// Typed characters of the interface come from the window layer: its key state
// and the text each key-down typed under the current keyboard layout.
void ConnectKeyboardText();
