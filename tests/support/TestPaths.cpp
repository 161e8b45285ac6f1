/*
 * Finds the checked-in fixtures, gives a test a scratch folder that goes when its TempDir does,
 * and reads or writes whole files byte for byte.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace qvxtest {

std::filesystem::path DataDir()
{
    if (const char* dir = std::getenv("QVX_TEST_DATA"))
        return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvxtest-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload reports file errors through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace qvxtest
