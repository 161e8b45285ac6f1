#pragma once
// The loading form's progress bar (4 and above hides the form).
void SetLoadingProgress(float progress);
