#pragma once
// The calling thread's last error code, as the Win32-shaped layers report
// it: a layer that fails sets it before it returns, and nothing clears it on
// success. Each thread has its own, so a worker's failure never shows up as
// the main thread's.
#include "platform/base/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

DWORD GetLastError();
void SetLastError(DWORD code);

// The Win32 code closest to a C errno value (ERROR_GEN_FAILURE for the rest).
DWORD ErrorFromErrno(int error);
