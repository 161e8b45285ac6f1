#include "foundation/TextEncoding.h"

#include <cstdio>

#include "foundation/StringUtils.h"
#include "platform/runtime/FileSystem.h"

int DetectTextEncoding(const char* path)
{
    if (!path || !*path)
        return kxTextEncodingAnsi;
    qvx::FilePtr file = qvx::OpenFilePtr(path, "rb");
    if (!file)
        return kxTextEncodingAnsi;
    unsigned char head[3] = {0, 0, 0};
    const std::size_t headRead = std::fread(head, 1, 3, file.get());
    if (headRead == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return kxTextEncodingUtf8;
    char rest[1020];
    const std::size_t k = std::fread(rest, 1, sizeof rest, file.get());
    // The text examined is the file's first k bytes, k being how many bytes
    // followed the first three (so a short file's last three stay unexamined).
    std::string examined;
    examined.append(reinterpret_cast<const char*>(head), headRead < k ? headRead : k);
    if (k > headRead)
        examined.append(rest, k - headRead);
    MakeLowerCase(examined);
    if (examined.find("utf8") != std::string::npos || examined.find("utf-8") != std::string::npos)
        return kxTextEncodingUtf8;
    return kxTextEncodingAnsi;
}

int DetectTextEncoding(const std::string& path) { return DetectTextEncoding(path.c_str()); }
