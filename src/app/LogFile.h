#pragma once
// The plain-text log: each message is appended exactly as given and the file
// is closed after it, so the log is whole on disk even if the game then fails.
#include <cstdio>
#include <string>
#include <string_view>

class CLogFile {
public:
    CLogFile();
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Closes an open file, takes the path and opens it truncated.
    void Open(const std::string& path);
    // Appends the text (never read as a format); a file that cannot be
    // opened loses the message.
    void Write(std::string_view text);
    void Close();

    const std::string& Path() const { return m_path; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
};

extern CLogFile g_log;
