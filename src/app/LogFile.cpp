/*
 * Holds a handle only from Open to the first Write, which uses the emptied file and closes it;
 * each later Write reopens the path for appending.
 */
#include "app/LogFile.h"

#include "platform/runtime/FileSystem.h"

CLogFile::CLogFile() : m_path("debug.txt") {}

CLogFile::~CLogFile()
{
    Close();
}

void CLogFile::Open(const std::string& path)
{
    Close();
    m_path = path;
    m_file = qvx::OpenFile(m_path, "wb");
}

void CLogFile::Write(std::string_view text)
{
    if (!m_file)
        m_file = qvx::OpenFile(m_path, "ab");
    if (!m_file)
        return;
    std::fwrite(text.data(), 1, text.size(), m_file);
    Close();
}

void CLogFile::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}
