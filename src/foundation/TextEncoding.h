#pragma once
// Sniffs whether a form or language file is UTF-8 or ANSI.
#include <string>

constexpr int kxTextEncodingUtf8 = 1;
constexpr int kxTextEncodingAnsi = 2;

// 1 when the file starts with the UTF-8 byte-order mark, or when "utf8" or
// "utf-8" (any case) stands near its start; else 2, also for a missing file.
int DetectTextEncoding(const char* path);
int DetectTextEncoding(const std::string& path);
