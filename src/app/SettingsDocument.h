#pragma once
// Reading and writing the settings document: bounded, strict about numbers,
// and saved so that a failed write never loses the old file.
#include <tinyxml.h>

#include <cstdint>
#include <string>

namespace qvx::settings {

// False when the file is missing, too large, too deeply nested or not XML.
bool ReadDocument(const std::string& path, TiXmlDocument& doc);
// Whether a file exists at the path (in any letter case).
bool DocumentExists(const std::string& path);
// Keeps an unreadable file as "<path>.bad" so that a new document does not
// wipe out what could still be recovered from it.
void KeepDamagedFile(const std::string& path);
// Writes through a temporary file and a rename; false when that failed.
bool WriteDocument(const std::string& path, const TiXmlDocument& doc);

// Decimal integers only (blanks around them allowed), within the type's range.
bool ReadInt(const TiXmlElement& element, const char* name, int& out);
bool ReadUnsigned(const TiXmlElement& element, const char* name, std::uint32_t& out);
bool ReadText(const TiXmlElement& element, const char* name, std::string& out);

void WriteUnsigned(TiXmlElement& element, const char* name, std::uint32_t value);

} // namespace qvx::settings
