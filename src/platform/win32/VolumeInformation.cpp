/*
 * Answers the Windows volume query for a drive root with fixed values and a serial number hashed
 * from the machine id. The id comes from the test file when one is set, otherwise from the first
 * system file that yields one, and the same id gives the same serial for every drive letter.
 * Outputs are written only after an id has been found.
 */
#include "platform/win32/VolumeInformation.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/runtime/LastError.h"

namespace {

std::mutex g_sourceMutex;
std::string g_testSource;

const char* const kMachineIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

bool IsDriveRoot(const char* root)
{
    // The checks run left to right and stop at the first mismatch, so a shorter string is never
    // read past its null.
    return root && std::isalpha(static_cast<unsigned char>(root[0])) && root[1] == ':' &&
           (root[2] == '\\' || root[2] == '/') && root[3] == '\0';
}

// The id's text up to its first blank; false (errno set) when unreadable or empty.
bool ReadMachineId(const std::string& path, std::string& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[256] = {};
    // At most 255 bytes are read; the rest of a longer file is ignored.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    out.assign(buffer, n);
    const std::size_t end = out.find_first_of(" \t\r\n");
    if (end != std::string::npos)
        out.resize(end);
    if (out.empty()) {
        // An empty file sets no errno, so one is supplied for the caller to report.
        errno = EINVAL;
        return false;
    }
    return true;
}

DWORD Fnv1a(const std::string& text)
{
    DWORD hash = 2166136261u;
    // Unsigned bytes keep values above 0x7F from being sign-extended into the hash; the
    // multiplication wraps at 32 bits.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

void CopyText(const char* text, char* out, DWORD size)
{
    if (!out || size == 0)
        return;
    // strncpy adds no null when it fills the space, hence the next line. With size 4, "NTFS"
    // becomes "NTF".
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

} // namespace

BOOL GetVolumeInformationA(const char* root, char* volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                           DWORD* maxComponentLength, DWORD* fileSystemFlags, char* fileSystemName,
                           DWORD fileSystemNameSize)
{
    if (!IsDriveRoot(root)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string testSource;
    {
        // The path is copied under the lock so that no file is read while holding it.
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        testSource = g_testSource;
    }
    std::string id;
    int error = ENOENT;
    if (!testSource.empty()) {
        if (!ReadMachineId(testSource, id))
            error = errno;
    } else {
        for (const char* path : kMachineIdFiles) {
            if (ReadMachineId(path, id))
                break;
            // When both files fail, the error of the last one is reported.
            error = errno;
        }
    }
    if (id.empty()) {
        SetLastError(ErrorFromErrno(error));
        return FALSE;
    }
    CopyText("", volumeName, volumeNameSize);
    if (serialNumber)
        *serialNumber = Fnv1a(id);
    if (maxComponentLength)
        *maxComponentLength = 255;
    if (fileSystemFlags)
        *fileSystemFlags = 0;
    CopyText("NTFS", fileSystemName, fileSystemNameSize);
    return TRUE;
}

namespace qvx {

void SetMachineIdFileForTesting(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_testSource = path;
}

} // namespace qvx
