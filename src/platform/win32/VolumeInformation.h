#pragma once
// GetVolumeInformation for the one thing the game asks of it: a name and a
// serial number that identify this machine. Linux volumes have no serial of
// the Windows kind, so every drive root reports an empty name and a 32-bit
// FNV-1a hash of the machine id (/etc/machine-id, else
// /var/lib/dbus/machine-id; the id never leaves the machine, only its hash).
// Failures set the thread's last error and return FALSE.
#include "platform/base/WinTypes.h"

#include <string>

// root is a drive root ("C:\"); anything else fails with
// ERROR_PATH_NOT_FOUND. Every out pointer may be null. The file-system name is
// reported as "NTFS" and the component length as 255.
BOOL GetVolumeInformationA(const char* root, char* volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                           DWORD* maxComponentLength, DWORD* fileSystemFlags, char* fileSystemName,
                           DWORD fileSystemNameSize);

namespace qvx {

// Tests point the machine id at a file of their own ("" restores the system
// files); a missing file then makes every lookup fail with its error.
void SetMachineIdFileForTesting(const std::string& path);

} // namespace qvx
