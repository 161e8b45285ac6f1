#pragma once
// Parsed XML documents kept by path so that files read again and again (object,
// group and joint files, the level list) are parsed once. Paths are compared
// exactly as given; a failed load is not remembered.
#include <memory>
#include <string>
#include <unordered_map>

#include <tinyxml.h>

class CXmlCache {
public:
    CXmlCache() = default;
    ~CXmlCache();
    CXmlCache(const CXmlCache&) = delete;
    CXmlCache& operator=(const CXmlCache&) = delete;

    // Null for an empty path; the cached document, or Load.
    TiXmlDocument* Get(const std::string& path);
    TiXmlDocument* Get(const char* path) { return Get(std::string(path ? path : "")); }
    // Parses the file (through the file layer and the XML guard) with
    // TinyXML's default encoding; stored under path on success, null on failure.
    TiXmlDocument* Load(const std::string& path);
    void Clear();

    std::size_t GetCount() const { return documents.size(); }
    // How many files were parsed since construction (successes and failures).
    std::size_t GetParseCount() const { return parseCount; }

private:
    static constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;
    std::unordered_map<std::string, std::unique_ptr<TiXmlDocument>> documents;
    std::size_t parseCount = 0;
};

// The game's one cache, which start-up hands to the managers that read XML.
extern CXmlCache g_xmlCache;
