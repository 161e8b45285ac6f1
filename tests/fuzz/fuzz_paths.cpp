// Feeds arbitrary paths to the folder resolution and the data-path join, and
// checks that a joined path never climbs out of its root.
#include "foundation/kxFolder.h"
#include "platform/runtime/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Splits the input in two at the first bar, joins the first part under a fixed root, moves a
// folder by both parts in turn and matches one against the other. A broken promise about the
// joined path or the folder traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('|');
    // With no bar, substr takes the whole text; "a|b|c" splits into "a" and "b|c".
    const std::string first = text.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : text.substr(split + 1);

    std::string joined;
    if (qvx::JoinUnderRoot("/root/data", first, joined)) {
        // The prefix includes the closing slash, so "/root/database" would not pass.
        if (joined.compare(0, 11, "/root/data/") != 0)
            __builtin_trap();
        for (std::size_t at = joined.find("/.."); at != std::string::npos; at = joined.find("/..", at + 1)) {
            const std::size_t end = joined.find('/', at + 1);
            // Compares a whole component: in "/root/data/..foo/x" it is "..foo", which is allowed.
            if (joined.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1) == "..")
                __builtin_trap();
        }
    }

    kxFolder folder("Data\\");
    folder.ChangeDir(first.c_str());
    folder.ChangeDir(second.c_str());
    const std::string current = folder.GetCurrent();
    // The empty test comes first because back() needs a character.
    if (current.empty() || (current.back() != '\\' && current.back() != '/'))
        __builtin_trap();
    qvx::WildcardMatch(first, second);
    return 0;
}
