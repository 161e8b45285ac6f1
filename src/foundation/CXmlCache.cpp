/*
 * Looks a path up in the map and parses the file only on a miss. The map owns the documents;
 * callers get bare pointers that last until Clear or the cache's destruction.
 */
#include "foundation/CXmlCache.h"
#include "foundation/GlobalOrder.h"

#include "foundation/XmlGuard.h"

CXmlCache g_xmlCache QVX_GLOBAL_ORDER(XmlCache);

CXmlCache::~CXmlCache() { Clear(); }

TiXmlDocument* CXmlCache::Get(const std::string& path)
{
    if (path.empty())
        return nullptr;
    const auto found = documents.find(path);
    if (found != documents.end())
        return found->second.get();
    return Load(path);
}

TiXmlDocument* CXmlCache::Load(const std::string& path)
{
    if (path.empty())
        return nullptr;
    ++parseCount;
    auto document = std::make_unique<TiXmlDocument>();
    if (!qvx::LoadXmlFile(*document, path, kMaxFileBytes))
        return nullptr;
    TiXmlDocument* result = document.get();
    // Loading a path again replaces its document and frees the old one, which ends earlier
    // pointers to it.
    documents[path] = std::move(document);
    return result;
}

void CXmlCache::Clear() { documents.clear(); }
